// A fixture for line-engine tests: an estimate built by the test kit, the whole-file line set, an
// engine attached to a fake detail view, and the edit runner every command goes through.
#pragma once

#include "data/CalcException.h"
#include "data/EditRunner.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "settings/SysSetData.h"
#include "testsupport/CurrencyPrinter.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/FakeRecordsetHost.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

class EngineTest : public ::testing::Test
{
protected:
    // Builds the estimate and opens the whole-file set sorted as the detail view keeps it.
    void build(std::string_view description)
    {
        m_path = m_dir.file("engine.qvl").string();
        m_settings.Est.WorkPath = m_path;
        m_est = testsupport::BuildEstimate(m_path, description, m_settings.Est);
        m_set = std::make_unique<CEstItemSet>(m_records);
        m_set->SetDefaultDBName(m_path);
        m_set->m_strSort = "[UpperID],[Order1],[Order2]";
        m_set->Open();
        m_view.m_node = 0;
    }

    long id(const std::string& name) const { return m_est.id(name); }
    long order(const std::string& name) const { return m_est.order1.at(id(name)); }
    long node(const std::string& name) const { return m_est.upper.at(id(name)); }

    // The stored figures of a line.
    CEstItemData line(const std::string& name)
    {
        EXPECT_TRUE(m_set->FindFirst("[ListID]=" + std::to_string(id(name))));
        CEstItemData data;
        data.LoadFromSet(m_set.get());
        return data;
    }

    // The edit runner on the fixture's engine and whole-file set: the road every window command takes.
    estdata::EditRunner runner() { return estdata::EditRunner(m_engine, *m_set); }

    // What the detail view does with a line whose figures were typed: the runner stores it through the
    // engine (on an error: rollback and message). Returns the store's delta; m_result tells how it went.
    template <typename Change>
    AmountDelta edit(const std::string& name, Change change,
                     CEstLineEngine::Propagate propagate = CEstLineEngine::Propagate::ToTop)
    {
        CEstItemData data = line(name);
        change(data);
        AmountDelta delta;
        m_result =
            runner().run({}, [&](AmountDelta*) { m_engine.StoreRow(m_set.get(), &data, &delta, propagate); });
        return delta;
    }

    // An engine call as a window command runs it, through the runner.
    template <typename Operation> estdata::EditRunner::Result runCommand(Operation operation)
    {
        m_result = runner().run({}, [&](AmountDelta*) { operation(); });
        return m_result;
    }

    // A mark operation as the view's command runs it: the node line takes the returned change.
    template <typename Operation> estdata::EditRunner::Result markCommand(long upperId, Operation operation)
    {
        estdata::EditRunner::Edit command;
        command.node = upperId;
        m_result = runner().run(command, [&](AmountDelta* delta) { operation(delta); });
        return m_result;
    }

    platform::Currency money(const char* text)
    {
        platform::Currency c;
        EXPECT_TRUE(c.parse(text)) << text;
        return c;
    }

    testsupport::TempDir m_dir;
    FakeRecordsetHost m_records{m_dir.path()};
    testsupport::FakeEngineHost m_host;
    testsupport::FakeEngineView m_view;
    settings::SysSetData m_settings;
    std::string m_path;
    testsupport::BuiltEstimate m_est;
    std::unique_ptr<CEstItemSet> m_set;
    CEstLineEngine m_engine{m_host.services(m_records), &m_view, m_settings.Est};
    estdata::EditRunner::Result m_result; // of the last edit, runCommand or markCommand
};
