/*
 * Gives handlers their default behaviour: the base owns a copy of its initialisation block, object
 * handlers switch a display state, and hooks such as Collide return a fixed answer until a derived
 * class overrides them.
 */
#include "Engine/handler/eventhandler.h"

#include <cstdlib>
#include <cstring>

CList<CEventHandler*> GlobalScriptList;
CList<CHARACTER*> PlayerList;

CEventHandler::~CEventHandler() { std::free(m_pInitData); }

int CEventHandler::Initialize(int size, void* data) {
  if (size <= 0 || !data) return 0;
  std::free(m_pInitData);
  m_pInitData = std::malloc(static_cast<std::size_t>(size));
  if (!m_pInitData) {
    m_nInitDataSize = 0;
    return 0;
  }
  std::memcpy(m_pInitData, data, static_cast<std::size_t>(size));
  m_nInitDataSize = size;
  // The class reads the caller's block, not the copy, and its answer becomes the result; the base
  // reader answers 0 although the copy was kept.
  return Initialize(data);
}

int CEventHandler::Initialize(void*) { return 0; }

CObjectHandler::CObjectHandler(OBJECT* object, unsigned long type, int deferred)
    : m_pObject(object), m_bDeferred(deferred), m_dwType(static_cast<DWORD>(type)) {}

int CObjectHandler::Appear() {
  m_nState = 1;
  return 0;
}

int CObjectHandler::Disappear() {
  m_nState = 3;
  return 0;
}

int CObjectHandler::Collide(int, void*, FACE*) { return 1; }

int CObjectHandler::Action(int, char*) { return 0; }

int CObjectHandler::Action(int code, ...) {
  // The variable arguments do not lie in memory one after another on this
  // platform: they travel as the address of a va_list instead.
  va_list args;
  va_start(args, code);
  // The cast selects the virtual char* overload; without it this function would call itself.
  int result = Action(code, reinterpret_cast<char*>(&args));
  va_end(args);
  return result;
}

int CCharacterHandler::Action(int, ...) { return 1; }
int CCharacterHandler::IsReady(int, ...) { return 1; }
