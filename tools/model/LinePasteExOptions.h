// LinePasteExOptions: the option word of the extended line paste (行貼り付け設定 (拡張)): which
// controls it checks, which of them the dialog enables for the clipboard's contents, and the word
// built from the controls for the paste or for the stored standard. Window-free.
#pragma once

#include <cstdint>
#include <span>

namespace tools {

// Bits of the option word; the same layout is the engine's paste flags and the stored standard.
enum LinePasteExBit : int {
    kPasteExFlat = 0x01,               // 細目は貼り付けない
    kPasteExClearQuantity = 0x02,      // 数量を消して貼り付け
    kPasteExClearEstimatePrice = 0x04, // 見積単価を消して貼り付け
    kPasteExClearCostPrice = 0x08,     // 原価単価を消して貼り付け
    kPasteExSkipLower = 0x10,          // 細目が有る行は貼り付けない
    kPasteExInsert = 0x20,             // 挿入貼り付け (else 上書貼り付け)
    kPasteExInner = 0x400,             // 工種内の細目を貼り付ける
};

// What the clipboard holds, as the dialog is told: 0 no block or copied lines, 1 one copied work-type
// branch, 2 any other block.
enum class LinePasteExMode { Lines = 0, OneBranch = 1, Other = 2 };

struct LinePasteExChecks
{
    bool flat = false;
    bool clearQuantity = false;
    bool clearEstimatePrice = false;
    bool clearCostPrice = false;
    bool skipLower = false;
    bool insert = false;
    bool inner = false;
};

struct LinePasteExEnables
{
    bool flat = true;
    bool skipLower = true;
    bool inner = false;
};

LinePasteExChecks ChecksFromWord(int word);
// 細目は貼り付けない only while 細目が有る行は貼り付けない is clear; 工種内の細目を貼り付ける only for one
// branch; 細目が有る行は貼り付けない never for other blocks and for one branch only while the inner
// paste is checked.
LinePasteExEnables EnablesFor(const LinePasteExChecks& checks, LinePasteExMode mode);
// The word the paste runs with: a disabled option contributes nothing, whatever its check.
int PasteWord(const LinePasteExChecks& checks, const LinePasteExEnables& enables);
// The word stored as the standard: every box as shown, disabled ones included.
int StandardWord(const LinePasteExChecks& checks);

// The mode for a reference block in bytes (empty: none), as the paste command decides it: copied
// lines 0, one top-level branch 1, anything else 2 (also a block that does not parse). fromDrop: a
// dropped block, which is one branch or else 2.
LinePasteExMode PasteExModeOf(std::span<const std::uint8_t> block, bool fromDrop);

} // namespace tools
