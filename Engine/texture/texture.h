// Textures and texture packages. A user registers a file name for a texture
// stage (one more user; a load request when the stage has no surface), a
// later LoadTexture reads every requested file with its mip chain, reduces
// it by the texture-detail setting and creates a texture surface in the best
// format of the device set-up. Giving a texture back is deferred: the release
// queue is applied once per frame (ProcessReleasedTexture).
#pragma once
#include "Engine/container/list.h"
#include "platform/graphics/d3dtypes.h"
#include "platform/graphics/surface.h"

class FileService;

constexpr int V3D_TEXTURE_STAGES = 8;

struct TEXTURE {
  WORD id;
  int state;
  char* name;  // owned
  DWORD redMask, greenMask, blueMask, alphaMask;
  int colorKey;
  BYTE keyRed, keyBlue, keyGreen;  // in this order
  int alpha;                       // the surface uses the RGBA format
  int loaded;                      // a surface was created
  int stageLoaded[V3D_TEXTURE_STAGES];
  DWORD width, height;  // top level after reduction (when both are at least 4)
  int userCount[V3D_TEXTURE_STAGES];
  IDirectDrawSurface7* surface;  // the stage loaded last
  IDirectDrawSurface7* stageSurface[V3D_TEXTURE_STAGES];
};

struct TEXTURE_REQUEST {
  WORD id;
  int stage;
  TEXTURE* texture;
  TEXTURE_REQUEST* next;
};

struct TEXTURE_PACKAGE {
  char* folder = nullptr;       // owned, ends in "/"
  FileService* file = nullptr;  // null: the global archive
  WORD count = 0;
  TEXTURE_REQUEST* requests = nullptr;  // newest first
  CList<TEXTURE*> textures;             // ascending, names compared without case
};

// One decoded image level: bytes blue, green, red (, alpha), rows top first.
struct V3DBITMAP {
  int alpha;
  DWORD width, height;
  BYTE* pixels;
};

struct V3DCOLOR {
  BYTE r, g, b, a;
};

extern TEXTURE_PACKAGE GNDTexture, CharTexture, EffectTexture, ItemTexture, OptionTexture, InterfaceTexture;
// Reduction level of the texture-detail setting.
extern int TEXTURE_COMPRESS;

// The release queue.
constexpr int V3D_RELEASE_QUEUE_SIZE = 1024;
extern TEXTURE* aReleaseTexture[V3D_RELEASE_QUEUE_SIZE];
extern int aReleaseTextureStage[V3D_RELEASE_QUEUE_SIZE];
extern int nReleaseTextureCount;

void InitTexturePackage(TEXTURE_PACKAGE* package, const char* folder);
DWORD RegisterNewTexture(TEXTURE_PACKAGE* package, const char* name, TEXTURE** out, int stage);
int LoadTexture(TEXTURE_PACKAGE* package, int reduction);
void ReleaseTexture(TEXTURE* texture, int stage);
void ProcessReleasedTexture();
void ReallocateTexture(TEXTURE* texture, int stage);
void ReallocateTexture(TEXTURE* texture);
void UnloadTexture(TEXTURE_PACKAGE* package);
void ReleaseTexturePackage(TEXTURE_PACKAGE* package);
TEXTURE* FindTextureInPackage(TEXTURE_PACKAGE* package, const char* name);
void AddTextureToPackage(TEXTURE_PACKAGE* package, TEXTURE* texture);
void InitTexture(TEXTURE* texture);
int AllocateTexture(int reduction, TEXTURE* texture, DWORD levelCount, V3DBITMAP* levels, int stage, DWORD autoMipmaps);
int CreateTexture(DDSURFACEDESC2* desc, TEXTURE* texture);
void SetTexture(TEXTURE* texture);
void SetTexture(TEXTURE* texture, int stage);
BYTE* CompressTexture(BYTE* pixels, int hasAlpha, int level, DWORD* width, DWORD* height);
V3DCOLOR* CompressTexture(V3DCOLOR* pixels, int level, DWORD* width, DWORD* height);
void ConvertBitmapToD3DSurface(DWORD width, DWORD height, BYTE* pixels, int hasAlpha, DDSURFACEDESC2* locked);
void ConvertBitmapToD3DSurface(DWORD width, DWORD height, V3DCOLOR* pixels, int hasAlpha, DDSURFACEDESC2* locked);

// String and array utilities kept beside the textures.
int CopyStringToLPTSTR(const char* s, char** out);
int ReadString(char* s, char** out);
char* RightString(char* s, int n);
void Create2DArray(void*** out, int rows, int columns, int itemSize);
void Release2DArray(void** rows, int rowCount);
int BitSetCount(unsigned v);
int IsValidString(const char* text, int index);
float FloatAbs(float f);
