// The console's commands on characters and the camera.
#include "Engine/handler/eventhandler.h"
#include "game/console/consolecommands.h"
#include "game/console/consolelexer.h"
#include "game/world/camera.h"
#include "game/world/chrobjects.h"
#include "game/world/debugflags.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/worldglobals.h"
#include "gui/framework/gui.h"

namespace {

// Values for the character's motionMode: CK_MREPEAT stores 1 and CK_MOTION stores 2.
constexpr int kMotionRepeated = 1, kMotionOnce = 2;
constexpr DWORD kCameraCollision = 0x100;

// Character n of PlayerList; null outside the list.
CHARACTER* PlayerAt(int n) {
  auto* node = PlayerList.GetAt(n);
  return node ? node->value : nullptr;
}

void ListCharacters() {
  int index = 0;
  // The index advances in the loop header, so a null entry still uses up its number and the
  // printed numbers stay list positions.
  for (auto* node = PlayerList.GetHead(); node; node = node->next, ++index) {
    const CHARACTER* c = node->value;
    if (!c) continue;
    GUI_ScriptMessage("%d : %s : %5.2f %5.2f %5.2f", index, c->fileName, c->position.x, c->position.y, c->position.z);
  }
}

// A mark of the controlled character from an integer argument.
void SetMark(CConsoleLexer& lexer, bool CHARACTER::*mark) {
  // The member pointer lets one body serve both CK_GOD and CK_IG. With no controlled character it
  // returns before reading the argument and prints nothing.
  CHARACTER* c = pControlCharacter;
  if (!c) return;
  int value;
  if (!lexer.ReadInteger(&value)) {
    GUI_ScriptMessage("invalid param");
    return;
  }
  c->*mark = value != 0;
}

// Three colour components 0..255; false when one is missing.
bool ReadColour(CConsoleLexer& lexer, int* r, int* g, int* b) {
  // Reading stops at the first failure, which may leave later components unset, so callers use
  // them only on true.
  return lexer.ReadInteger(r) && lexer.ReadInteger(g) && lexer.ReadInteger(b);
}

}  // namespace

void PlayControlCharacterMotion(int n, int mode) {
  CHARACTER* c = pControlCharacter;
  if (!c) return;
  // Tested before the cast to unsigned short, which would turn -1 into 65535. With a motionCount
  // of 10, 0 to 9 pass.
  if (n < 0 || n >= c->motionCount) {
    GUI_ScriptMessage("invalid Motion number");
    return;
  }
  // Changed only once the number is accepted, so a rejected one leaves the current mode alone.
  c->motionMode = mode;
  SetCharacterMotion(c, static_cast<unsigned short>(n), 1, nullptr, 1);
}

// True means that the id belongs here, even if an argument was missing or nothing could be done;
// false leaves the id to the caller.
bool RunCharacterCommand(int id, CConsoleLexer& lexer) {
  int n = 0;
  float f = 0;
  switch (id) {
    case CK_MOTION:
    case CK_MREPEAT:
      if (pControlCharacter && lexer.ReadInteger(&n))
        PlayControlCharacterMotion(n, id == CK_MOTION ? kMotionOnce : kMotionRepeated);
      return true;
    case CK_CHRLIST:
      ListCharacters();
      return true;
    case CK_SETCONTROL:
      if (!lexer.ReadInteger(&n)) return true;
      // -1 releases control by passing null. Any other number without a character changes nothing.
      if (n == -1)
        ChangeControlCharacter(nullptr);
      else if (CHARACTER* c = PlayerAt(n))
        ChangeControlCharacter(c);
      return true;
    case CK_FOLLOW:
      if (!lexer.ReadInteger(&n)) return true;
      if (CHARACTER* c = PlayerAt(n)) EnterFollowingMode(c);
      return true;
    case CK_SETPOSITION: {
      __3DCOORD p;
      // All three coordinates must be read before the move, so a missing z leaves the character
      // where it is.
      if (pControlCharacter && lexer.ReadFloat(&p.x) && lexer.ReadFloat(&p.y) && lexer.ReadFloat(&p.z))
        SetCharacterPosition(pControlCharacter, &p);
      return true;
    }
    case CK_MACRO:
    case CK_VMOTION:
      return true;
    case CK_CAMERACLIP:
      if (!lexer.ReadInteger(&n)) return true;
      // Only the collision bit is set or cleared; the other bits of dwClipFlag keep their values.
      if (n != 0)
        dwClipFlag |= kCameraCollision;
      else
        dwClipFlag &= ~kCameraCollision;
      return true;
    case CK_CAMERADIST:
      if (lexer.ReadFloat(&f)) fCameraDist = f;
      return true;
    case CK_CAMERAHEIGHT:
      // The character's camera distance, the value the camera behind it is
      // placed by.
      if (pControlCharacter && lexer.ReadFloat(&f)) pControlCharacter->cameraDistance = f;
      return true;
    case CK_GOD:
      SetMark(lexer, &CHARACTER::invincible);
      return true;
    case CK_IG:
      SetMark(lexer, &CHARACTER::noGauge);
      return true;
    case CK_SETCHRCOLOR: {
      int r, g, b;
      // Scales 0..255 to 0..1, so 255 gives 1.0 and 51 gives 0.2. Nothing is applied unless all
      // three are read.
      if (pControlCharacter && ReadColour(lexer, &r, &g, &b))
        SetCharacterMaterialColor(pControlCharacter, r / 255.0f, g / 255.0f, b / 255.0f);
      return true;
    }
    default:
      return false;
  }
}
