// test_snapshot.cpp: the name Ctrl+S saves the frame under.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "app/png.h"
#include "app/snapshot.h"
#include "tests/app/e2e_support.h"

namespace {

TEST(Snapshot, NamedAfterTheScriptBesideIt) {
    CTempDir dir;
    const struct {
        const char* script;
        const char* picture;
    } cases[] = {
        {"spiral.txt", "spiral.png"},
        {"spiral", "spiral.png"},              // no extension
        {"a.b.qp", "a.b.png"},                 // only the last one goes
        {".hidden", ".hidden.png"},            // a leading dot is no extension
        {"sub.d/script", "sub.d/script.png"},  // nor a dot in the directory
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(FreeSnapshotPath(dir.File(c.script)), dir.File(c.picture));
    }
}

TEST(Snapshot, TakesTheFirstFreeNumber) {
    CTempDir dir;
    const CPixelBuffer frame(4, 3);
    EXPECT_EQ(SaveSnapshot(frame, dir.File("s.txt")), dir.File("s.png"));
    EXPECT_EQ(SaveSnapshot(frame, dir.File("s.txt")), dir.File("s-2.png"));
    // A name taken by anything, a dangling link too, is skipped.
    ASSERT_EQ(symlink("nowhere", dir.File("s-3.png").c_str()), 0);
    EXPECT_EQ(SaveSnapshot(frame, dir.File("s.txt")), dir.File("s-4.png"));
    EXPECT_TRUE(ReadPng(dir.File("s-4.png")) == frame);
}

}  // namespace
