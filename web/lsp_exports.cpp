// lsp_exports.cpp: the language server the page's editor asks, one for the
// module, called with one JSON-RPC message at a time (web/core.mjs).
//
// Each call leaves the messages to deliver, as one JSON array, in the
// module's result buffer (qp_result_data, exports.cpp). The page decides
// when the checker runs: qp_lsp_findings sends the findings of every
// document edited since it was last called.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lsp/server.h"

extern "C" int32_t qp_set_result(const char* bytes, int32_t size);

namespace {

CLspServer& Server() {
    static CLspServer server;
    return server;
}

int32_t Deliver(const std::vector<std::string>& messages) {
    std::string joined = "[";
    for (const std::string& message : messages) {
        if (joined.size() > 1) joined += ',';
        joined += message;
    }
    joined += ']';
    return qp_set_result(joined.data(), static_cast<int32_t>(joined.size()));
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int32_t qp_lsp_handle(const char* bytes, int32_t size) {
    return Deliver(Server().Handle(std::string_view(bytes, static_cast<size_t>(size))));
}

EMSCRIPTEN_KEEPALIVE int32_t qp_lsp_findings() { return Deliver(Server().PublishFindings()); }

}  // extern "C"
