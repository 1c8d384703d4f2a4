#pragma once

#include "Reply.h"
#include "Request.h"

#include <initializer_list>
#include <optional>

// Checks the fixed query parameters of the record and content APIs: each named parameter must
// be present; "appId" must be 4, "siteId" and "site-id" 46, "version" "sv3.0", and
// "auth-token" the given token. Answers the first problem (403 for the token, else 400).
namespace ApiParams {
std::optional<Reply> check(const Request &request, const QString &token,
                           std::initializer_list<const char *> names);
// A non-negative integer parameter, or fallback when absent; nothing when malformed.
std::optional<int> count(const Request &request, const char *name, int fallback);
}
