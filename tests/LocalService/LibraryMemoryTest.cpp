#include "LocalService/Scripting.h"
#include "LocalService/Users.h"
#include "support/Service/ServiceFixture.h"
#include "support/Service/Wire.h"

#include <sqlite3.h>

using Http::Method;

namespace {

class LibraryMemoryTest : public ServiceFixture {
protected:
    Http::Request post(const QString& path, const QJsonObject& body)
    {
        Http::Request request{Method::Post, QUrl(service().url("/base/passport/v1/api/" + path))};
        request.setJsonBody(body);
        return request;
    }
};

} // namespace

/// SQLite and OpenSSL say so where the system denies them memory, and that is the service's being busy, as where
/// `operator new` is denied it: a client tries again later, where it takes a 500 as final.
TEST_F(LibraryMemoryTest, MemoryDeniedToALibraryIsAnsweredAsBusy)
{
    LocalService::Users users(service());
    users.setPassword(users.create({.telephone = "13800138000"}), "secret1");
    // SQLite's own limit on what it allocates, which it meets as it meets memory denied.
    const auto denySqlite = [](bool isDenied) {
        static sqlite3_int64 unbounded = 0;
        if (isDenied)
            unbounded = sqlite3_hard_heap_limit64(1);
        else
            sqlite3_hard_heap_limit64(unbounded);
    };
    const auto denyPbkdf2 = [this](bool isDenied) { scripting().denyMemoryTo("PBKDF2", isDenied); };
    const Http::Request guest = post("login", {{"type", 27}, {"device_hash", "device"}});
    const Http::Request registration = post("register", {{"telephone", "13800138001"},
                                                         {"country_code", "+86"},
                                                         {"password", "secret1"},
                                                         {"password_confirm", "secret1"}});
    const Http::Request login = post("login", {{"type", 2}, {"telephone", "13800138000"}, {"password", "secret1"}});
    const struct {
        const char* name;
        std::function<void(bool isDenied)> deny;
        const Http::Request& request;
    } cases[] = {
        {"SQLite, to a guest's login", denySqlite, guest},
        {"SQLite, to a login by password", denySqlite, login},
        {"PBKDF2, to a registration", denyPbkdf2, registration},
        {"PBKDF2, to a login by password", denyPbkdf2, login},
    };
    for (const auto& each : cases) {
        each.deny(true);
        const WireReply denied = exchange(service(), each.request);
        each.deny(false);

        EXPECT_EQ(denied.httpStatus, 503) << each.name;
        EXPECT_EQ(denied.header("Retry-After"), "1") << each.name;
        EXPECT_EQ(exchange(service(), each.request).status(), 200) << each.name << ", once memory is there";
    }
}
