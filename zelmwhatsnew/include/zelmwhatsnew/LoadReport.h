// What a load made of its What's New text: how many rows it read, kept and
// skipped and why, and what in the bytes was no text. Beside the list, for
// a host that logs it or that refuses to show a panel from a file that held
// no change row (a missing resource, a binary file, a file saved without
// its header); the list itself is loaded the same whatever the report says.
//
// Stability: public interface, stable within a major version; fields may be
// added at the end in a minor version.
#pragma once

#include <cstddef>

namespace zelmwhatsnew {

struct LoadReport {
  // The path constructor (and GetWhatsNew): whether the resource manager had
  // the "csv" resource; when it had not, the list was loaded from an empty
  // text. Always true for a list loaded from a text.
  bool resourceFound = true;
  // Bytes of the text, and its rows as the loader reads them (see
  // authoring::SplitRows: every line feed ends a row, so row N is line N),
  // without the empty row after a line feed that ends the text.
  std::size_t bytesRead = 0;
  std::size_t rowsRead = 0;
  // Whether the first row that qualifies (ten fields and a grouping ID, or
  // a "Changes-Since" row) is a header row. The loader takes that row as
  // the header whatever it holds; when its first column reads as a version
  // (decimal digits between full stops, as in a change row) it was a change
  // or Changes-Since row and is lost (counted in skippedReadAsHeader), and
  // this is false. False also when no row qualifies.
  bool hasHeaderRow = false;
  // Changes-Since rows read after the header.
  std::size_t changesSinceRows = 0;
  // Change rows that became change lines of an item.
  std::size_t changeRowsKept = 0;
  // Rows skipped, by the reason the loader skipped them; each skipped row
  // counts once. rowsRead is the sum of the header row (when one was
  // taken), changesSinceRows, changeRowsKept and these.
  std::size_t skippedBlank = 0;       // no field holds more than blanks and tabs (an empty line,
                                      // a line of commas)
  std::size_t skippedFieldCount = 0;  // not ten fields, and not a Changes-Since row
  std::size_t skippedEmptyGroupingID = 0;  // ten fields, an empty grouping ID
  std::size_t skippedReadAsHeader = 0;     // a change or Changes-Since row taken as the header
  std::size_t skippedNoItem = 0;           // a change row that no item took (no "INTERNAL" item)
  // Bytes of the text that are not part of a well-formed UTF-8 sequence
  // (each shows as U+FFFD where it reaches the panel), and bytes of C0
  // control characters other than tab, line feed and carriage return, and
  // of DEL (which reach the panel as they are).
  std::size_t invalidUTF8Bytes = 0;
  std::size_t controlCharacterBytes = 0;
  // Whether the text begins with a UTF-16 byte-order mark (FF FE or FE FF):
  // a file saved as UTF-16, which the loader reads as bytes.
  bool utf16ByteOrderMark = false;

  // Rows skipped for any reason.
  std::size_t RowsSkipped() const {
    return skippedBlank + skippedFieldCount + skippedEmptyGroupingID + skippedReadAsHeader +
           skippedNoItem;
  }
  // Whether the file gave the list no change line: a host may refuse to
  // show a panel of the registry's features alone from it.
  bool HeldNoChangeRow() const { return changeRowsKept == 0; }
};

}  // namespace zelmwhatsnew
