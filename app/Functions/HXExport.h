#pragma once
// The plain C functions of the application's helpers keep their names in the plug-in module,
// whatever visibility the rest of the build uses.
#if defined(__GNUC__)
#define HX_EXPORT __attribute__((visibility("default")))
#else
#define HX_EXPORT
#endif

#ifdef __cplusplus
#define HX_EXTERN_C_BEGIN extern "C" {
#define HX_EXTERN_C_END }
#else
#define HX_EXTERN_C_BEGIN
#define HX_EXTERN_C_END
#endif
