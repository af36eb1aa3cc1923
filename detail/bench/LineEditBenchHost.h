// What the line-edit benchmarks run the engine and the detail documents with: fake services over
// record sets that keep their connections, an undo store and a copy buffer in a folder of their own,
// and a detail document opened on one work type as the detail window opens it.
#pragma once

#include "data/CopyBuffer.h"
#include "data/EstDoc.h"
#include "data/EstUndoBuf.h"
#include "settings/SysSetData.h"
#include "testsupport/BenchEstimate.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/TempDir.h"

#include <memory>
#include <string>

struct LineEditBenchHost
{
    testsupport::TempDir dir;
    testsupport::BenchRecordsetHost records{dir.path()};
    testsupport::FakeEngineHost host;
    testsupport::FakeEngineView view;
    settings::SysSetData settings;
    CEstUndoBuf undo{records, nullptr};
    estdata::CopyBuffer buffer{records, dir.path() / "work"};
    LineEditBenchHost() { host.m_undo = &undo; }

    std::unique_ptr<CEstDoc> open(const std::string& path, long node)
    {
        auto doc =
            std::make_unique<CEstDoc>(host.services(records), estdata::DetailOpenContext{path, "", node});
        view.m_node = node;
        doc->AttachEngine(&view, settings.Est);
        doc->OnNewDocument();
        return doc;
    }
};
