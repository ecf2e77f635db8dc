#pragma once
// Filling one catalogue record from the texts the main window shows for a file.

#include "PackedRecord.h"

#include <QString>

class RecordSet;
struct PanelTexts;

// The record's values by position for those texts: the stored name, the archive name, the tag
// texts, the genre name and the detail texts; Compteur, Frames and Taux stay null.
PackedRecord::Values recordValues(const PanelTexts &texts, const QString &storedName, const QString &archive);

// Moves the record set to its last row, begins a new row (which stores one still pending) and
// writes the fields by position in the order of the add command; every step's failure is ignored.
// The new row stays pending: the next fill, a move or Update() stores it.
void fillRecord(RecordSet &records, const PackedRecord::Values &values);
// The same with the record's values for those texts (recordValues).
void fillRecord(RecordSet &records, const PanelTexts &texts, const QString &storedName,
                const QString &archive);
