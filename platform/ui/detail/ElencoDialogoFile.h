// The file list of the program's file dialogs: rows enough to choose from and columns that show
// their headings and values whole, whatever lies under it.
#pragma once

class QFileDialog;

// Gives the dialog the height for kRigheElencoFile rows of files above what it holds below the
// list (bounded by the screen), the list the spare height, and sizes the detail columns (size,
// kind, date) to their contents.
void SistemaElencoFile(QFileDialog& dialogo);
constexpr int kRigheElencoFile = 12;
