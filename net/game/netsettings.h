// The network library's settings: one name-to-value table, NET_var, filled
// from the game's settings file "velko3d.ini" by NET_profile. Code reads a
// setting by name when it needs it; the game program and the GUI library
// read and change the table through the same calls.
#pragma once

// One entry of the table. The name is the caller's string (the library's
// string constants) and must outlive the table; a string value is a copy
// owned by the entry.
struct SPair {
  enum { TYPE_INT = 0, TYPE_UNSIGNED = 1, TYPE_FLOAT = 2, TYPE_STRING = 3 };
  const char* name = nullptr;
  int type = TYPE_INT;
  union {
    int i;
    unsigned u;
    float f;
    char* s;
  } value = {0};
  SPair* next = nullptr;
};

// A singly linked list of SPair entries, newest first.
class CAssocArray {
 public:
  CAssocArray() = default;
  ~CAssocArray();
  CAssocArray(const CAssocArray&) = delete;
  CAssocArray& operator=(const CAssocArray&) = delete;

  // Adds an entry (int 0) at the front; a second registration of a name
  // hides the first. Always true.
  bool RegisterValue(const char* name);
  // The newest entry of that name (case-sensitive), or null.
  SPair* FindValue(const char* name) const;
  // Copy the entry's value into out (for a string the entry's own copy,
  // valid until the next SetValue of that name). False, with out untouched,
  // for a name that was never registered.
  bool GetValue(const char* name, int* out) const;
  bool GetValue(const char* name, unsigned* out) const;
  bool GetValue(const char* name, float* out) const;
  bool GetValue(const char* name, char** out) const;
  // Store a value and its type, freeing the entry's previous string copy;
  // a string is copied (null stores an empty text). False for a name that
  // was never registered.
  bool SetValue(const char* name, int value);
  bool SetValue(const char* name, unsigned value);
  bool SetValue(const char* name, float value);
  bool SetValue(const char* name, const char* value);
  // Writes the debug listing of every entry in list order to the process
  // log, one "name = value" line each ("%d", "%f", "%s" or "UNKNOWN").
  void PrintAll() const;

 private:
  SPair* Set(const char* name, int type);
  SPair* m_pHead = nullptr;
};

// Reads the settings file into NET_var.
struct SNetProfile {
  // "<current folder>/velko3d.ini", in a static buffer.
  const char* GetINIFilename();
  // Registers the settings (once), reads every key from its section with
  // its default, switches the process log by net_make_logfile and derives
  // net_bandwidth from net_bandwidth_level. Always true.
  bool Read();
  // Writes [QUARNNET] qn_prev_login_id into the file and the table.
  void WritePrevLoginID(const char* id);
};

extern CAssocArray NET_var;
extern SNetProfile NET_profile;

// Registers the 37 settings in their fixed order, once per process.
void NET_RegisterVars();
