// A fixture with a fresh estimate file made from the template in a temporary folder that is also the
// data folder, and the fake record-set host.
#pragma once

#include "data/SeedFiles.h"
#include "testsupport/FakeRecordsetHost.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <string>
class EstFileTest : public ::testing::Test
{
protected:
    std::string newFile(const std::string& name)
    {
        auto path = m_dir.file(name);
        estdata::CreateFromSeed(path, "EstData.sql");
        return path.string();
    }

    testsupport::TempDir m_dir;
    FakeRecordsetHost m_host{m_dir.path()};
    std::string m_path = newFile("test.QV1");
};
