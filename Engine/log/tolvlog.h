// The game program's own log, "log.txt" in the current folder, recreated at
// every start. Each call writes "[<ms>]" and the caller's text, which ends its
// own lines with "\r\n".
#pragma once

class CTolvLog {
 public:
  explicit CTolvLog(const char* fileName);
  ~CTolvLog();
  CTolvLog(const CTolvLog&) = delete;
  CTolvLog& operator=(const CTolvLog&) = delete;

  void WriteLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool IsOpen() const { return m_file >= 0; }

 private:
  int m_file = -1;
};

extern CTolvLog TolvLog;
