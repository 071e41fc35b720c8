/*
 * Talks to the application server through one owned HTTP transport. connect runs "init" on a
 * throwaway channel and, only on success, points the long-lived data channel at the reply's
 * drawurl and keeps its newphase address. The draw queries then go through that data channel and
 * share m_dataReply, so connect must succeed before they reach the draw server. Recent draws
 * arrive as raw text: extractInnerData cuts out the rows, parseRowTable splits them into a table,
 * and loadRecentDraws turns that table into records. Each failure pairs the text the user sees
 * with a cause for logs.
 */
#include "server/server_client.h"

#include <algorithm>
#include <cstdint>

#include "base/text_split.h"
#include "base/text_value.h"
#include "protocol/reply_document.h"
#include "server/http_transport.h"

namespace velmora {
namespace {

constexpr std::string_view kCodeLabel = " 错误代码：";
constexpr std::string_view kNewestDrawFailed = "获取最新开奖数据失败!";
constexpr std::string_view kLoadFailed = "查询最近开奖数据失败！";
constexpr int kDrawFields = 5;

// Scanning resumes after each inserted text, so a to that contains from is not replaced again.
std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

// A failed call: what the user reads is the lead text, the server's message
// and its error code ("9999" for the client's own errors).
Failure callFailure(std::string_view lead, const ServerReply& reply, std::string cause)
{
    // The user's text joins lead, the server's message, the code label and the error code in that
    // order; cause stays apart for logs.
    return {std::string(lead) + reply.message() + std::string(kCodeLabel) + reply.errorCode(), std::move(cause)};
}

}  // namespace

// m_dataChannel is built from *m_transport, so it relies on m_transport being declared, and so
// initialised, before it.
ServerClient::ServerClient(std::unique_ptr<HttpTransport> transport, const Clock& clock)
    : m_transport(std::move(transport))
    , m_clock(clock)
    , m_dataChannel(*m_transport, m_clock)
{
}

ServerClient::~ServerClient() = default;

void ServerClient::cancelAll()
{
    m_transport->cancelAll();
}

Result<AppInfo> ServerClient::connect(const std::string& url, std::int32_t softwareNumber)
{
    // A local channel runs init, so a failed init leaves m_dataChannel and m_latestPeriodUrl as
    // they were.
    ServerChannel channel(*m_transport, m_clock);
    channel.setEndpoint(url, softwareNumber);
    ServerReply reply;
    if (!channel.callWithTexts(reply, "init")) {
        return callFailure("初始化连接服务器失败！：", reply, channel.lastCause());
    }
    AppInfo info = protocol::readAppInfo(reply);
    m_latestPeriodUrl = info.newphase;
    m_dataChannel.setEndpoint(info.drawurl, softwareNumber);
    return info;
}

Result<std::vector<std::string>> ServerClient::newestDrawFields()
{
    if (!m_dataChannel.callWithTexts(m_dataReply, "newestdraw")) {
        return callFailure(kNewestDrawFailed, m_dataReply, m_dataChannel.lastCause());
    }
    std::vector<std::string> fields = splitText(m_dataReply.getText("data"), "| |");
    if (fields.empty()) {
        return Failure{std::string(kNewestDrawFailed), "the answer holds no field"};
    }
    return fields;
}

Result<LatestDraws> ServerClient::queryNewestDraw()
{
    const Result<std::vector<std::string>> fields = newestDrawFields();
    if (!fields) {
        return fields.failure();
    }
    if (auto pair = newestDrawPair(*fields)) {
        return *pair;
    }
    return Failure{std::string(kNewestDrawFailed),
                   "the answer has " + std::to_string(fields->size()) + " fields, not 8"};
}

Result<RowTable> ServerClient::queryRecentDraws(int count)
{
    const std::vector<std::string> params{"", std::to_string(count)};
    std::string rawText;
    int rand = 0;
    if (!m_dataChannel.exchange(m_dataReply, "select_draw", params, rawText, rand)) {
        return callFailure(kNewestDrawFailed, m_dataReply, m_dataChannel.lastCause());
    }
    // A reply that parses to no table gives an empty table rather than a failure, so only
    // transport or server errors fail here.
    return parseRowTable(extractInnerData(rawText)).valueOr(RowTable{});
}

Result<std::vector<DrawRecord>> ServerClient::loadRecentDraws(int count)
{
    // A negative count is treated as 0, which yields no records and keeps the row limit below from
    // going negative.
    count = std::max(count, 0);
    const Result<RowTable> table = queryRecentDraws(count);
    if (!table) {
        return Failure{std::string(kLoadFailed) + table.failure().message, table.failure().cause};
    }
    // Only a non-empty table is checked; with fewer than five columns, say four, the message names
    // both counts and the cause is empty.
    if (!table->empty() && table->columns() < kDrawFields) {
        return Failure{std::string(kLoadFailed) + "开奖数据不完整：每期应有" + std::to_string(kDrawFields) + "项，收到"
                           + std::to_string(table->columns()) + "项",
                       {}};
    }
    std::vector<DrawRecord> draws;
    // Rows beyond count are dropped even when the server sent more; rows and columns are indexed
    // from 1 here.
    const int rows = std::min(table->rows(), count);
    for (int r = 1; r <= rows; ++r) {
        DrawRecord& draw = draws.emplace_back();
        draw.tag = table->at(r, 1);
        draw.period = table->at(r, 2);
        draw.drawTime = table->at(r, 3);
        draw.numbers = table->at(r, 4);
        draw.seedBase = integerValue32(table->at(r, 5));
    }
    return draws;
}

Result<std::string> ServerClient::queryLatestPeriod()
{
    const Result<std::string> body = m_transport->get(m_latestPeriodUrl);
    if (!body) {
        return Failure{"最新期号获取失败!", body.failure().cause};
    }
    std::string text = *body;
    // Everything from the first zero byte on is cut off, so "abc" followed by a zero byte and
    // padding gives "abc".
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos) {
        text.resize(zero);
    }
    if (text.empty()) {
        return Failure{"最新期号获取失败!", body->empty() ? "the body is empty" : "the body begins with a zero byte"};
    }
    return text;
}

std::string ServerClient::extractInnerData(std::string_view rawText)
{
    // Positions count from 1, and a failed search counts as -1.
    const std::size_t first = rawText.find("data\\");
    // p is the 1-based position nine characters past the start of the "data\" match.
    const std::int64_t p = (first == std::string_view::npos ? -1 : std::int64_t(first) + 1) + 9;
    const std::size_t last = rawText.rfind("\"}\"");
    const std::int64_t q = last == std::string_view::npos ? -1 : std::int64_t(last) + 1;
    // With "data\" at index 0, p is 10; with the last "}" at index 30, q is 31 and length is 20,
    // so the cut takes indices 9 to 28, ending one character before it.
    const std::int64_t length = q - p - 1;
    if (p < 1 || p > std::int64_t(rawText.size()) || length <= 0) {
        return {};
    }
    const std::string text(rawText.substr(std::size_t(p - 1), std::size_t(length)));
    // The escaped line breaks become real CR LF pairs, which parseRowTable splits lines at.
    return replaceAll(text, "\\\\r\\\\n", "\r\n");
}

Result<RowTable> ServerClient::parseRowTable(std::string_view text)
{
    if (text.empty()) {
        return Failure{"no draw rows", "the rows text is empty"};
    }
    const std::vector<std::string> lines = splitText(text, "\r\n");
    std::vector<std::string> fields;
    for (const std::string& line : lines) {
        for (std::string& field : splitText(line, "|+|")) {
            fields.push_back(std::move(field));
        }
    }
    const std::size_t rows = lines.size();
    // Columns is the integer quotient: 3 lines holding 16 fields in all give 5, and fewer fields
    // than lines give 0 and the failure below.
    const std::size_t columns = rows == 0 ? 0 : fields.size() / rows;
    if (columns == 0) {
        return Failure{"no draw rows",
                       std::to_string(rows) + " lines hold " + std::to_string(fields.size()) + " fields"};
    }
    RowTable table;
    table.assign(int(rows), int(columns), std::move(fields));
    return table;
}

}  // namespace velmora
