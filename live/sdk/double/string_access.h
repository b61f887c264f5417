// The double's FStrings over the stand-in's buffers, which they then own.
#pragma once

#include "API/ARK/Ark.h"
#include "standin_bridge.h"

namespace AsaApiSdkDouble {

struct StringAccess {
  static void Adopt(FString& string, const standin_bridge::Text& text) {
    string.Data.AllocatorInstance = reinterpret_cast<wchar_t*>(text.data);
    string.Data.ArrayNum = text.count;
    string.Data.ArrayMax = text.capacity;
  }
  static wchar_t* Release(FString& string) {
    wchar_t* data = string.Data.AllocatorInstance;
    string.Data = {};
    return data;
  }
};

}  // namespace AsaApiSdkDouble
