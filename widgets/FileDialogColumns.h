// The columns of Qt's own file dialog sized to what they show: its fixed widths cut the size, type and
// date of a file in the program's fonts and Japanese texts, and the list cut the date off at its edge.
#pragma once

class QFileDialog;

// Each time the dialog has read a folder, the size, type and date columns take the width of their
// header and their texts, and the name column at least that of its names. So that every column shows
// whole, the dialog then grows by what the list lacks, as far as its screen lets it, and the name column
// gives up what is still missing. The dialog keeps to its place over the window it belongs to: grown
// before it shows, it is centred over that window as it shows; grown on the screen, about its middle,
// and kept whole on the screen. Call once, before the dialog is shown; the dialog must be Qt's own
// (QFileDialog::DontUseNativeDialog).
void FitFileDialogColumns(QFileDialog& dialog);
