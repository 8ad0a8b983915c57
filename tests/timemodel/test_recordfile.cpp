#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/iofaults.h"
#include "tests/support/readfaults.h"
#include "tests/support/workdir.h"
#include "timemodel/recordfile.h"

namespace {

struct Rec {
    char bytes[8];
};

class RecordFileReadTest : public TempWorkDirTest {
protected:
    // nRecords records of 8 bytes ('a', 'b', ...) and a trailing piece of nPiece bytes.
    std::string Write(int nRecords, int nPiece = 0)
    {
        const std::string strPath = File("records.dat");
        std::ofstream out(strPath, std::ios::binary);
        for (int i = 0; i < nRecords; ++i)
            out << std::string(8, static_cast<char>('a' + i));
        out << std::string(static_cast<std::size_t>(nPiece), 'z');
        return strPath;
    }
    TypedRecordFile<Rec> Open(const std::string& strPath)
    {
        TypedRecordFile<Rec> file;
        EXPECT_TRUE(file.Open(strPath, RecordFile::Mode::Read));
        return file;
    }
};

TEST_F(RecordFileReadTest, RecordsThenTheEndEvenWithATrailingPiece)
{
    for (const int nPiece : {0, 5}) {
        TypedRecordFile<Rec> file = Open(Write(3, nPiece));
        Rec rec{};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(file.ReadAt(i, rec).Got()) << i;
            EXPECT_EQ(rec.bytes[0], 'a' + i);
        }
        EXPECT_TRUE(file.ReadAt(3, rec).AtEnd()) << "piece " << nPiece;
        EXPECT_TRUE(file.ReadAt(40, rec).AtEnd());
        const RecordList<Rec> all = ReadAllRecords(file);
        EXPECT_TRUE(all.read) << all.read.Message();
        EXPECT_EQ(all.records.size(), 3u);
    }
}

// A failing read (the system's error, or a read that ends early) at any record is a failure with
// the file's name, never the end of the file; the records before it are still handed out.
TEST_F(RecordFileReadTest, AFailedReadAtAnyRecordIsAFailureNotTheEnd)
{
    for (const int nErrno : {EIO, 0}) {
        for (int nAt = 0; nAt < 4; ++nAt) {
            const std::string strPath = Write(4, 3);
            TypedRecordFile<Rec> file = Open(strPath);
            const ReadFaults faults("records.dat", nAt * 8, nErrno);
            const std::string where = "errno " + std::to_string(nErrno) + " at record " + std::to_string(nAt);
            Rec rec{};
            const RecordRead one = file.ReadAt(nAt, rec);
            ASSERT_TRUE(one.Failed()) << where;
            EXPECT_EQ(one.Failure().File(), strPath) << where;
            EXPECT_EQ(one.Failure().ErrorNumber(), nErrno) << where;
            EXPECT_FALSE(one.Failure().Message().empty());
            if (nAt > 0) {
                EXPECT_TRUE(file.ReadAt(nAt - 1, rec).Got()) << where;
            }

            const RecordList<Rec> all = ReadAllRecords(file);
            EXPECT_FALSE(all.read) << where;
            EXPECT_EQ(all.records.size(), static_cast<std::size_t>(nAt)) << where;

            std::string image;
            EXPECT_FALSE(file.ReadImage(image)) << where;
        }
    }
}

TEST_F(RecordFileReadTest, AFailureInTheTrailingPieceIsNoFailure)
{
    TypedRecordFile<Rec> file = Open(Write(2, 5));
    const ReadFaults faults("records.dat", 16, 0);
    Rec rec{};
    EXPECT_TRUE(file.ReadAt(2, rec).AtEnd());
    const RecordList<Rec> all = ReadAllRecords(file);
    EXPECT_TRUE(all.read) << all.read.Message();
    EXPECT_EQ(all.records.size(), 2u);
}

TEST_F(RecordFileReadTest, ARunStopsAtTheFailureAndSaysWhy)
{
    TypedRecordFile<Rec> file = Open(Write(6));
    const ReadFaults faults("records.dat", 3 * 8, EIO);
    std::vector<int> seen;
    const FileResult read = ForEachRecordRun(
        file,
        [&](const Rec* p, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i)
                seen.push_back(p[i].bytes[0] - 'a');
        },
        2);
    EXPECT_FALSE(read);
    EXPECT_EQ(read.ErrorNumber(), EIO);
    // The run of two from record 2 comes back with one whole record before the failure.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

// The bytes of the file at strPath.
std::string Bytes(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Once the record is written whole it is in the file: a failed cut after it is no failed append,
// or a retry would add it twice.
TEST_F(RecordFileReadTest, AnAppendWhoseCutFailsIsStillAnAppend)
{
    for (const int nPiece : {0, 5}) {
        const std::string strPath = Write(2, nPiece);
        TypedRecordFile<Rec> file;
        ASSERT_TRUE(file.Open(strPath, RecordFile::Mode::ReadWrite));
        Rec rec{};
        std::fill(std::begin(rec.bytes), std::end(rec.bytes), 'n');
        const IoFaults fault("truncate", 1, EIO);
        EXPECT_EQ(file.Append(rec), 2) << "piece " << nPiece;
        EXPECT_TRUE(fault.Fired());
        EXPECT_EQ(file.LastFailure().Operation(), "truncate");
        EXPECT_EQ(Bytes(strPath), std::string(8, 'a') + std::string(8, 'b') + std::string(8, 'n'));
    }
}

// The new file took the old one's place before the reopen failed: the change is made, the file
// closed, and each of the two says so.
TEST_F(RecordFileReadTest, AReplacementWhoseReopenFailsIsDoneAndSaysSo)
{
    struct Row {
        const char* pSituation;
        bool bDelete;
        std::string expected;
    };
    const Row rows[] = {
        {"the first of three records deleted", true, std::string(8, 'c') + std::string(8, 'b')},
        {"the file replaced whole", false, "whole"},
    };
    for (const Row& row : rows) {
        const std::string strPath = Write(3);
        TypedRecordFile<Rec> file;
        ASSERT_TRUE(file.Open(strPath, RecordFile::Mode::ReadWrite));
        const IoFaults fault("open", 1, EMFILE);
        const FileReplaced replaced = row.bDelete ? file.DeleteAt(0) : file.ReplaceWhole("whole");
        EXPECT_TRUE(fault.Fired()) << row.pSituation;
        EXPECT_TRUE(replaced.written) << row.pSituation << ": " << replaced.written.Message();
        EXPECT_FALSE(replaced.reopened) << row.pSituation;
        EXPECT_EQ(replaced.reopened.ErrorNumber(), EMFILE) << row.pSituation;
        EXPECT_EQ(replaced.reopened.File(), strPath) << row.pSituation;
        EXPECT_FALSE(file.IsOpen()) << row.pSituation;
        EXPECT_EQ(Bytes(strPath), row.expected) << row.pSituation;
    }
}

}  // namespace
