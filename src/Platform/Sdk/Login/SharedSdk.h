#pragma once

#include <memory>

/// The base of an SDK's interface. It holds the one implementation, which is the stand-in until another is installed.
template <typename Sdk>
class SharedSdk {
public:
    virtual ~SharedSdk() = default;

    static Sdk& shared() { return *slot(); }
    static void install(std::unique_ptr<Sdk> sdk) { slot() = std::move(sdk); }

private:
    static std::unique_ptr<Sdk>& slot()
    {
        static std::unique_ptr<Sdk> sdk = Sdk::makeStandIn();
        return sdk;
    }
};
