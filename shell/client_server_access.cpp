/*
 * Adapts a ServerClient to the ServerAccess interface: each call goes straight to the owned
 * client, except loadRecentDraws, which hands the client to the free loadRecentDraws function with
 * the message sink, count and output history. Every call dereferences the client, so the
 * constructor needs a non-null one.
 */
#include "shell/client_server_access.h"

#include "server/draw_history_load.h"
#include "server/server_client.h"

namespace velmora {

ClientServerAccess::ClientServerAccess(std::unique_ptr<ServerClient> client) : m_client(std::move(client)) {}

ClientServerAccess::~ClientServerAccess() = default;

bool ClientServerAccess::connect(const std::string& url, std::int32_t softwareNumber)
{
    return m_client->connect(url, softwareNumber);
}

std::string ClientServerAccess::lastError()
{
    return m_client->lastError();
}

AppInfo ClientServerAccess::copyAppInfo()
{
    return m_client->copyAppInfo();
}

bool ClientServerAccess::queryNewestDraw(std::vector<std::string>& fields)
{
    return m_client->queryNewestDraw(fields);
}

std::string ClientServerAccess::queryLatestPeriod()
{
    return m_client->queryLatestPeriod();
}

bool ClientServerAccess::loadRecentDraws(MessageSink& messages, int count, std::vector<DrawRecord>& history)
{
    return velmora::loadRecentDraws(*m_client, messages, count, history);
}

void ClientServerAccess::cancelAll()
{
    m_client->cancelAll();
}

}  // namespace velmora
