/*
 * Adapts a ServerClient, which reports failure with a false return and a lastError text, to the
 * Result-returning ServerAccess calls. Each failed call becomes a Failure carrying the client's
 * error text. The newest-draw fields are paired by newestDrawPair, and history loads catch the
 * loader's message in a CollectedMessage. Cancelling is passed straight through to the client.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/message_sink.h"
#include "server/draw_history_load.h"
#include "server/server_access.h"
#include "server/server_client.h"

namespace velmora {

namespace detail {

// Keeps only the latest message shown; an earlier one is overwritten.
class CollectedMessage : public MessageSink {
public:
    void showMessage(const std::string& text) override { message = text; }
    std::string message;
};

}  // namespace detail

// The server calls over the server client, until the client answers them
// itself.
class ServerClientAccess : public ServerAccess {
public:
    explicit ServerClientAccess(std::unique_ptr<ServerClient> client) : m_client(std::move(client)) {}

    Result<AppInfo> connect(const std::string& url, std::int32_t softwareNumber) override
    {
        if (!m_client->connect(url, softwareNumber)) {
            return Failure{m_client->lastError(), {}};
        }
        return m_client->copyAppInfo();
    }
    Result<std::string> queryLatestPeriod() override { return m_client->queryLatestPeriod(); }
    Result<LatestDraws> queryNewestDraw() override
    {
        std::vector<std::string> fields;
        if (!m_client->queryNewestDraw(fields)) {
            return Failure{m_client->lastError(), {}};
        }
        // newestDrawPair yields nothing when the fields cannot form a pair, and the failure's
        // detail then reports the field count.
        if (auto pair = newestDrawPair(fields)) {
            return *pair;
        }
        return Failure{"获取最新开奖数据失败!", "the answer has " + std::to_string(fields.size()) + " fields, not 8"};
    }
    Result<std::vector<DrawRecord>> loadRecentDraws(int count) override
    {
        detail::CollectedMessage message;
        std::vector<DrawRecord> draws;
        // The qualified name reaches the free loader; unqualified, the lookup would find this
        // member instead.
        if (!velmora::loadRecentDraws(*m_client, message, count, draws)) {
            return Failure{message.message, {}};
        }
        return draws;
    }
    void cancelAll() override { m_client->cancelAll(); }

private:
    std::unique_ptr<ServerClient> m_client;
};

}  // namespace velmora
