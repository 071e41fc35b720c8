// The whole client on a hostile server: each call gets a valid handshake, then
// the fuzz input as the reply of the call. Nothing may crash; a history load
// gives exactly its count of records or a failure with a message, and the
// client's own load no more rows than asked for.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/draw_history_load.h"
#include "server/row_table.h"
#include "server/server_client.h"
#include "support/fake_app_server.h"
#include "support/fake_clock.h"
#include "support/fake_http_transport.h"

using velmora::testing::FakeAppServer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const std::string reply(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    auto transport = std::make_unique<velmora::testing::FakeHttpTransport>();
    FakeAppServer server(*transport);
    velmora::testing::FakeClock clock;
    clock.steadyMs = bytes[0];
    for (const char* funname : {"init", "newestdraw", "select_draw"}) {
        server.answer(funname, [&reply](const FakeAppServer::Call&) { return reply; });
    }
    server.setGetBody("", reply);
    velmora::ServerClient client(std::move(transport), clock);

    (void)client.connect("http://127.0.0.1:19200/", 1112);
    (void)client.newestDrawFields();
    (void)client.queryNewestDraw();
    (void)client.queryRecentDraws(50);
    (void)client.queryLatestPeriod();

    const auto draws = client.loadRecentDraws(50);
    if (draws ? draws->size() > 50 : draws.failure().message.empty()) {
        __builtin_trap();
    }
    const auto history = velmora::loadRecentDraws(client, 50);
    if (history ? history->size() != 50 : history.failure().message.empty()) {
        __builtin_trap();
    }
    return 0;
}
