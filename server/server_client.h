#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/result.h"
#include "protocol/app_info.h"
#include "protocol/server_reply.h"
#include "server/row_table.h"
#include "server/server_access.h"
#include "server/server_channel.h"

namespace velmora {

class HttpTransport;

// The program's access to the application server: "init" binds the data
// channel, then the draw queries and the latest-period GET. A failure's
// message is the text the user is shown, its cause what went wrong underneath
// (no reply and why, a reply the client could not read), for logs.
class ServerClient : public ServerAccess {
public:
    // The clock gives each call's rand number; it must outlive the client.
    explicit ServerClient(std::unique_ptr<HttpTransport> transport, const Clock& clock = systemClock());
    ~ServerClient() override;
    ServerClient(const ServerClient&) = delete;
    ServerClient& operator=(const ServerClient&) = delete;

    // "init" at url: the application info, and the data channel bound to its
    // drawurl. A failure leaves the data channel and the latest-period
    // address as they were.
    Result<AppInfo> connect(const std::string& url, std::int32_t softwareNumber) override;

    // GET of the latest-period address: the body up to its first zero byte;
    // a failure when that is empty.
    Result<std::string> queryLatestPeriod() override;

    // "newestdraw" as the completed draw and the coming one.
    Result<LatestDraws> queryNewestDraw() override;

    // queryRecentDraws as draw records, at most count of them, only the rows
    // the server gave. The failure's message is the history load's:
    // "查询最近开奖数据失败！" and the query's text, or that the rows lack
    // some of the five draw fields.
    Result<std::vector<DrawRecord>> loadRecentDraws(int count) override;

    // Ends the request in progress and fails every later one; may be called
    // from another thread while a request runs.
    void cancelAll() override;

    // "newestdraw": the fields of the reply's data text cut at "| |"; a
    // failure when there is none.
    Result<std::vector<std::string>> newestDrawFields();

    // "select_draw" with the parameters "" and count: the draw rows, newest
    // first; empty when the reply holds no rows in the form they come in.
    Result<RowTable> queryRecentDraws(int count);

    const std::string& latestPeriodUrl() const { return m_latestPeriodUrl; }

    // The document of the latest draw query.
    const ServerReply& dataReply() const { return m_dataReply; }

    // The rows text of a raw "select_draw" reply, whose data holds the JSON
    // text of {"data": rows}; the empty text when it has no such form.
    static std::string extractInnerData(std::string_view rawText);

    // Lines at CR LF, fields at "|+|", the flat field list cut into rows of
    // (fields / lines) columns. A failure for an empty text or when fewer
    // fields than lines leave no column.
    static Result<RowTable> parseRowTable(std::string_view text);

private:
    std::unique_ptr<HttpTransport> m_transport;
    const Clock& m_clock;
    ServerChannel m_dataChannel;
    ServerReply m_dataReply;
    std::string m_latestPeriodUrl;
};

}  // namespace velmora
