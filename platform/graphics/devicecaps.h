// The fixed lists our device layer reports to the engine's device set-up:
// display drivers, 3D devices, display modes, texture formats and depth-buffer
// formats. The set-up scores them, so with fixed lists its choices are the
// same on every machine. Tests install other lists to drive the scoring and
// the fall-backs.
#pragma once
#include <string>
#include <vector>

#include "platform/graphics/d3dtypes.h"

namespace plat {

struct DriverInfo {
  bool hasGuid = false;  // false: the primary display driver (null GUID)
  GUID guid{};
  std::string description;
  std::string name;
  DWORD caps = 0;         // DDCAPS_*
  DWORD surfaceCaps = 0;  // DDSCAPS_* the driver can create
  bool creatable = true;  // false: creating a DirectDraw object on it fails
};

struct DeviceInfo {
  std::string description;
  std::string name;
  D3DDEVICEDESC7 desc{};  // desc.deviceGUID identifies the device
};

struct DisplayModeInfo {
  DWORD width = 0, height = 0, bitsPerPixel = 0, refreshRate = 0;
};

struct DeviceLists {
  std::vector<DriverInfo> drivers;
  std::vector<DeviceInfo> devices;
  std::vector<DisplayModeInfo> modes;
  std::vector<DDPIXELFORMAT> textureFormats;
  std::vector<DDPIXELFORMAT> depthFormats;
};

// What the layer reports by default.
DeviceLists DefaultDeviceLists();
// The lists in force.
const DeviceLists& GetDeviceLists();
// Replace the lists (tests); nullptr restores the defaults.
void SetDeviceLists(const DeviceLists* lists);

// Pixel-format builders.
DDPIXELFORMAT MakeRGBFormat(DWORD bits, DWORD r, DWORD g, DWORD b, DWORD a);
DDPIXELFORMAT MakeLuminanceFormat(DWORD bits, DWORD l, DWORD a);
DDPIXELFORMAT MakeAlphaFormat(DWORD bits);
DDPIXELFORMAT MakeDepthFormat(DWORD bits, DWORD zMask, DWORD stencilMask);
// The display's pixel format for a colour depth (16: 5-6-5, else X8R8G8B8).
DDPIXELFORMAT DisplayFormat(DWORD bitsPerPixel);

}  // namespace plat
