// The tool's asks of a host over the checking stand-in, for the tests of qorvelle-check's pieces.
#include "standin.h"
#include "tool_host.h"

FString ToolHostString(const std::u16string& units) { return standin::HostString(units); }
