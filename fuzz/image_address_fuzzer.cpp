// The whole-address cut on any page and marker: what it gives is always an
// address the reader can ask for, and what it rejects it says why.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "reader/core/image_address.h"
#include "web/web_access.h"
#include "web/web_address.h"

using comics::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string marker = input.ConsumeRandomLengthString(64);
  const std::string page = input.ConsumeRemainingBytesAsString();
  std::string address = "left over";
  funnex::ImageAddressError error = funnex::ImageAddressError::kNone;
  const bool found = funnex::FindImageAddress(page, marker, "https://comic.example/strips/today",
                                              &address, &error);
  Check(found == (error == funnex::ImageAddressError::kNone), "the error agrees with the result");
  if (!found) {
    Check(address.empty(), "a rejected cut leaves no address");
    return 0;
  }
  Check(address.size() <= funnex::kMaxImageAddress, "the address is not too long");
  funnex::HttpRequest request;
  Check(funnex::ParseHttpUrl(address, &request), "the address is an http(s) address");
  Check(funnex::CWebAccess::IsSafeAddress(request.host, request.path),
        "the address is safe to ask for");
  return 0;
}
