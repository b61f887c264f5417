// Symbol visibility for the host library's functions and for the plugin's entry points.
#pragma once

#if defined(_WIN32)
#define QORVELLE_DLL_EXPORT __declspec(dllexport)
#define QORVELLE_DLL_IMPORT __declspec(dllimport)
#else
#define QORVELLE_DLL_EXPORT __attribute__((visibility("default")))
#define QORVELLE_DLL_IMPORT
#endif

// A live build compiles the plugin beside the real host's SDK, whose global names (FString, BitField,
// AsaApi::IHooks, ...) have other shapes: there the contract lives in a namespace of its own, which the plugin's
// files see through a using-directive, and the adapter (QORVELLE_ADAPTER) defines it inside the plugin over the
// SDK. Here, against the stand-in, the contract is the host library's own global names.
#if defined(QORVELLE_LIVE)
#define QORVELLE_CONTRACT_BEGIN namespace qorvelle_contract {
#define QORVELLE_CONTRACT_END }
#if defined(QORVELLE_ADAPTER)
#define QORVELLE_CONTRACT_USING
#else
#define QORVELLE_CONTRACT_USING using namespace qorvelle_contract;  // NOLINT(google-build-using-namespace)
#endif
#else
#define QORVELLE_CONTRACT_BEGIN
#define QORVELLE_CONTRACT_END
#define QORVELLE_CONTRACT_USING
#endif

// The host library is built with ASAAPI_BUILDING; everyone else imports from it. In a live build the adapter
// defines the contract inside the plugin: nothing is imported under the contract's names. ASAAPI_STATIC: the
// stand-in linked into a program of ours (qorvelle-check), so that no file named like the host's ships.
#if defined(QORVELLE_LIVE) || defined(ASAAPI_STATIC)
#define ASAAPI_API
#elif defined(ASAAPI_BUILDING)
#define ASAAPI_API QORVELLE_DLL_EXPORT
#else
#define ASAAPI_API QORVELLE_DLL_IMPORT
#endif

// The plugin's two entry points: plain C names, exported from the plugin library.
#define QORVELLE_PLUGIN_ENTRY extern "C" QORVELLE_DLL_EXPORT
