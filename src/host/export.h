// Symbol visibility for the host library's functions and for the plugin's entry points.
#pragma once

#if defined(_WIN32)
#define QORVELLE_DLL_EXPORT __declspec(dllexport)
#define QORVELLE_DLL_IMPORT __declspec(dllimport)
#else
#define QORVELLE_DLL_EXPORT __attribute__((visibility("default")))
#define QORVELLE_DLL_IMPORT
#endif

// The host library is built with ASAAPI_BUILDING; everyone else imports from it.
#if defined(ASAAPI_BUILDING)
#define ASAAPI_API QORVELLE_DLL_EXPORT
#else
#define ASAAPI_API QORVELLE_DLL_IMPORT
#endif

// The plugin's two entry points: plain C names, exported from the plugin library.
#define QORVELLE_PLUGIN_ENTRY extern "C" QORVELLE_DLL_EXPORT
