#pragma once
// The step that closes every load: check the order, sort when needed, write the data file.

namespace kalm {

void CheckOrder(int slot);
void SortEntries(int slot);
void WriteDataFile(int slot);
void SaveRecords();
void RestoreRecords();

}  // namespace kalm
