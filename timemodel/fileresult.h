#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The outcome of an operation on a file: success, or a failure that keeps the file's name, the
// operation that failed ("open", "write", ...) and errno, with a message naming the file and the
// reason. A failure that no system call reported (a folder where a file was expected, a record
// that isn't there) has errno 0 and a reason of its own.
class FileResult {
public:
    FileResult() = default;  // success

    // nErrno 0 needs strReason; a strReason given is shown instead of strerror(nErrno).
    static FileResult Failure(std::string strFile, std::string strOperation, int nErrno, std::string strReason = {});

    bool Ok() const { return !m_bFailed; }
    explicit operator bool() const { return Ok(); }

    const std::string& File() const { return m_strFile; }
    const std::string& Operation() const { return m_strOperation; }
    int ErrorNumber() const { return m_nErrno; }  // 0 on success or when no system call failed
    // Why it failed: strerror(errno), or the reason given; empty on success.
    std::string Reason() const;
    // "file: operation failed: reason" ("file: reason" without an operation); empty on success.
    std::string Message() const;

private:
    bool m_bFailed = false;
    std::string m_strFile;
    std::string m_strOperation;
    int m_nErrno = 0;
    std::string m_strReason;
};
