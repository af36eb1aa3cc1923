// A fixture for line-engine tests: an estimate built by the test kit, the whole-file line set, an
// engine attached to a fake detail view, and the transaction a view wraps around each operation.
#pragma once

#include "data/CalcException.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/tests/FakeRecordsetHost.h"
#include "settings/SysSetData.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/FakeEngineHost.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace platform {
// Currency values in test failures as their decimal text.
inline void PrintTo(const Currency& value, std::ostream* out)
{
    *out << (value.isValid()                            ? value.format()
             : value.status() == Currency::Status::Null ? "Null"
                                                        : "Invalid");
}
} // namespace platform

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

    // What the detail view does with a line whose figures were typed: store it through the engine
    // inside a transaction; on CCalcException roll back and rethrow.
    template <typename Change>
    AmountDelta edit(const std::string& name, Change change,
                     CEstLineEngine::Propagate propagate = CEstLineEngine::Propagate::ToTop)
    {
        CEstItemData data = line(name);
        change(data);
        AmountDelta delta;
        inTransaction([&] { m_engine.StoreRow(m_set.get(), &data, &delta, propagate); });
        return delta;
    }

    template <typename Operation> void inTransaction(Operation operation)
    {
        m_set->BeginTrans();
        try {
            operation();
            m_set->CommitTrans();
        } catch (...) {
            m_set->Rollback();
            throw;
        }
    }

    // A mark operation as the view's command runs it: the node line takes the returned change.
    template <typename Operation> void markCommand(long upperId, Operation operation)
    {
        inTransaction([&] {
            AmountDelta delta;
            operation(&delta);
            m_engine.PropagateToParent(m_set.get(), upperId, delta.m_change1, delta.m_change2);
        });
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
    SysSetData m_settings;
    std::string m_path;
    testsupport::BuiltEstimate m_est;
    std::unique_ptr<CEstItemSet> m_set;
    CEstLineEngine m_engine{m_host.services(m_records), &m_view, m_settings.Est};
};
