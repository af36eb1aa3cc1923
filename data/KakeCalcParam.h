// KakeCalcParam: the job of a rate or rounding run, filled by the rate and rounding tools and read
// by the line engine (CEstLineEngine::ApplyRateCalc and its callers).
#pragma once

#include <string>
#include <vector>

// One work type of a run over many nodes: its ListID and the indexes (into KakeCalcParam::m_Nodes)
// of its first child and next sibling, -1 for none.
struct KakeCalcNode
{
    long m_ListID = 0;
    int m_FirstChild = -1;
    int m_NextSibling = -1;
};

// Plain value; the engine never keeps it beyond a call.
struct KakeCalcParam
{
    // Rate runs: 0 estimate side, 1 cost side. Rounding runs: the item, 0 quantity, 1 unit price.
    int m_Source = 0;
    // 0 estimate side, 1 cost side; rounding runs also 2, both sides.
    int m_Target = 0;
    // The percentage as typed ("10", "12.5"); a text that does not start with a number counts as 0.
    // The tools accept 0 <= rate < 100; the profit rate towards the estimate side refuses 100 and more.
    std::string m_Rate;
    // 0: every line of the node; otherwise only Order1 m_First to m_Last.
    int m_RangeFlag = 0;
    // Category letters of the lines that take part (KakeFlag1 for the estimate side, KakeFlag2 for the
    // cost side; a blank by default). The single character "\x01" means every category.
    std::string m_Categories = "\x01";
    // 1: also the lines under each work-type line of the node, on every level below.
    int m_LowerFlag = 0;
    // Rate runs: 0 round as the target column, 1 automatic rules, 2 m_Digit and m_Mode.
    // Rounding runs: 0 automatic rules, 1 m_Digit and m_Mode (the run reads it one higher).
    int m_RoundSelect = 0;
    // Digit position: 1 to 5 integer digits (1 rounds to tens), -1 to -4 decimals (-1 whole units).
    int m_Digit = -1;
    // 0 "切り捨て", 1 "四捨五入", 2 "切り上げ".
    int m_Mode = 1;
    long m_First = 0;
    long m_Last = 0;
    // The marked work types of a run over many nodes (ApplyRateCalcToTree starts at entry 0).
    std::vector<KakeCalcNode> m_Nodes;
};
