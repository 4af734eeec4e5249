/*
 * Collects debug lines up to a fixed capacity and draws them one below another as GDI text. Printf
 * formats into a buffer and hands the result to AddLine, which stores a copy that the list owns
 * until its destructor.
 */
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Engine/text/v3dtext.h"

CDebugTextList::CDebugTextList() : m_lines(new char*[kCapacity]()), m_lengths(new unsigned[kCapacity]()) {}

CDebugTextList::~CDebugTextList() {
  for (int i = 0; i < m_count; ++i) delete[] m_lines[i];
  delete[] m_lines;
  delete[] m_lengths;
}

void CDebugTextList::AddLine(const void* text, unsigned length) {
  // Once the list is full, further lines are dropped.
  if (m_count >= kCapacity || (!text && length)) return;
  char* line = new char[length + 1];
  if (length) std::memcpy(line, text, length);
  line[length] = '\0';
  m_lines[m_count] = line;
  m_lengths[m_count] = length;
  ++m_count;
}

void CDebugTextList::Printf(const char* format, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  if (n < 0) return;
  // Output is cut to 255 characters; n would give the uncut length, so the buffer is measured
  // instead.
  AddLine(buf, static_cast<unsigned>(std::strlen(buf)));
}

void CDebugTextList::Draw(int x, int y) {
  for (int i = 0; i < m_count; ++i)
    DrawGDIText(nullptr, m_lines[i], static_cast<int>(m_lengths[i]), static_cast<float>(x),
                static_cast<float>(y + 15 * i), 0xFFFFFF);
}
