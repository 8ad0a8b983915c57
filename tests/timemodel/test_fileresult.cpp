/*
 * Checks the value a file operation reports with: a default one is a success with error number 0
 * and an empty message, while one built by Failure converts to false and words its message from
 * file, operation and reason.
 */
#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "timemodel/fileresult.h"

namespace {

TEST(FileResultTest, SuccessHasNoMessage)
{
    const FileResult ok;
    EXPECT_TRUE(ok.Ok());
    EXPECT_TRUE(static_cast<bool>(ok));
    EXPECT_EQ(ok.ErrorNumber(), 0);
    EXPECT_EQ(ok.Message(), "");
}

TEST(FileResultTest, FailureNamesTheFileTheOperationAndTheReason)
{
    const struct {
        const char* pSituation;
        // A reason passed in replaces the errno text, but the number is kept beside it. With an
        // empty operation the "failed" part drops out, and the reason directly follows the file
        // name.
        FileResult result;
        int nErrno;
        std::string message;
    } rows[] = {
        {"errno kept, its text the reason", FileResult::Failure("alarms.dat", "open", EACCES), EACCES,
         std::string("alarms.dat: open failed: ") + std::strerror(EACCES)},
        {"a reason of its own for errno", FileResult::Failure("actvclks.dat", "open", ENOENT, "a dangling link"),
         ENOENT, "actvclks.dat: open failed: a dangling link"},
        {"no system call failed", FileResult::Failure("measures.dat", "", 0, "not a regular file but a folder"), 0,
         "measures.dat: not a regular file but a folder"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pSituation);
        EXPECT_FALSE(row.result.Ok());
        EXPECT_FALSE(static_cast<bool>(row.result));
        EXPECT_EQ(row.result.ErrorNumber(), row.nErrno);
        EXPECT_EQ(row.result.Message(), row.message);
    }
}

}  // namespace
