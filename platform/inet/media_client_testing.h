#pragma once
// Test hooks; the program never calls them.
#include <string>

#include "platform/inet/arrival_watch.h"

// Makes media fetches trust an extra CA certificate (PEM file), besides the system's store,
// e.g. the CA that issued a local test server's certificate.
void media_client_trust_extra_ca_file(const std::string& path);

// The limits after which a fetch gives up on a slow server, so that tests need not wait
// a minute; set them back when done.
ArrivalLimits media_client_arrival_limits();
void media_client_set_arrival_limits(const ArrivalLimits& limits);
