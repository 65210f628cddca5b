#pragma once

#include <QString>

/// The public address as the page at the setting "network/ip_echo_url" reports it; empty when it cannot be had.
/// It blocks its caller, for two seconds at most.
QString getWANIPAddress();

/// A heading, and then a line for each IPv4 name server.
QString getDNSAddressesStr();
