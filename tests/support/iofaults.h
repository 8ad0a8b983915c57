#pragma once

// Fails one system call of the write loop, as a full disk or a failing device would: the Nth
// call of one operation ("write", "truncate", "flush", "link", "rename",
// "open": the reopen of a record file after a rename) returns the errno given.
// Counts every operation while it lives, so a test can run a step once to learn how many calls it
// makes and then fail each of them in turn.

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "timemodel/writeall.h"

class IoFaults {
public:
    // nFailAt 0: nothing fails, the calls are only counted.
    explicit IoFaults(std::string strOperation = {}, int nFailAt = 0, int nErrno = 0)
        : m_strOperation(std::move(strOperation)), m_nFailAt(nFailAt), m_nErrno(nErrno)
    {
        SetIoFaultHook([this](std::string_view op) {
            const int n = ++m_counts[std::string(op)];
            if (m_nFailAt > 0 && op == m_strOperation && n == m_nFailAt) {
                m_bFired = true;
                return m_nErrno;
            }
            return 0;
        });
    }
    ~IoFaults() { SetIoFaultHook({}); }
    IoFaults(const IoFaults&) = delete;
    IoFaults& operator=(const IoFaults&) = delete;

    int Count(const std::string& strOperation) const
    {
        const auto it = m_counts.find(strOperation);
        return it == m_counts.end() ? 0 : it->second;
    }
    bool Fired() const { return m_bFired; }

private:
    std::string m_strOperation;
    int m_nFailAt;
    int m_nErrno;
    bool m_bFired = false;
    std::map<std::string, int> m_counts;
};
