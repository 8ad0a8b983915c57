/*
 * Builds failed results and turns them into text: Failure fills in a default, successful result
 * and flips its flag, and Message puts the file and operation in front of whatever Reason picks.
 */
#include "timemodel/fileresult.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>

FileResult FileResult::Failure(std::string strFile, std::string strOperation, int nErrno, std::string strReason)
{
    FileResult result;
    result.m_bFailed = true;
    result.m_strFile = std::move(strFile);
    result.m_strOperation = std::move(strOperation);
    result.m_nErrno = nErrno;
    result.m_strReason = std::move(strReason);
    return result;
}

std::string FileResult::Reason() const
{
    if (!m_bFailed)
        return {};
    // The given reason wins even when errno is set; strerror is only the fallback.
    if (!m_strReason.empty())
        return m_strReason;
    if (m_nErrno != 0)
        return std::strerror(m_nErrno);
    return "unknown failure";
}

std::string FileResult::Message() const
{
    if (!m_bFailed)
        return {};
    std::string message = m_strFile + ": ";
    if (!m_strOperation.empty())
        message += m_strOperation + " failed: ";
    return message + Reason();
}
