// Identifiers of our DirectX-like layer: interfaces asked for with
// QueryInterface, the 3D devices it reports, and the system input devices.
// The values are our own.
#pragma once
#include "platform/graphics/d3dtypes.h"

inline constexpr GUID IID_IDirect3D7 = {0x51a70001, 0x0007, 0x4d33, {0x9a, 0x10, 0, 0, 0, 0, 0, 1}};
inline constexpr GUID IID_IDirectDrawGammaControl = {0x51a70002, 0x0007, 0x4d33, {0x9a, 0x10, 0, 0, 0, 0, 0, 2}};
inline constexpr GUID IID_IDirectDraw7 = {0x51a70003, 0x0007, 0x4d33, {0x9a, 0x10, 0, 0, 0, 0, 0, 3}};
// The 3D devices our layer reports (software emulation, plain hardware,
// hardware with transform and lighting).
inline constexpr GUID IID_IDirect3DRGBDevice = {0x51a70010, 0x0007, 0x4d33, {0x9a, 0x10, 0, 0, 0, 0, 0, 0x10}};
inline constexpr GUID IID_IDirect3DHALDevice = {0x51a70011, 0x0007, 0x4d33, {0x9a, 0x10, 0, 0, 0, 0, 0, 0x11}};
inline constexpr GUID IID_IDirect3DTnLHalDevice = {0x51a70012, 0x0007, 0x4d33, {0x9a, 0x10, 0, 0, 0, 0, 0, 0x12}};
// System input devices.
inline constexpr GUID GUID_SysKeyboard = {0x51a70020, 0x0007, 0x4d33, {0x9a, 0x10, 0, 0, 0, 0, 0, 0x20}};
inline constexpr GUID GUID_SysMouse = {0x51a70021, 0x0007, 0x4d33, {0x9a, 0x10, 0, 0, 0, 0, 0, 0x21}};
