#include "reader/core/http_client.h"

namespace funnex {

std::unique_ptr<HttpClient> NewHttpClient(const HttpClientOptions&, std::string* failure) {
  *failure = "curl_global_init";
  return nullptr;
}

}  // namespace funnex
