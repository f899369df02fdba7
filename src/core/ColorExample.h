#pragma once
// Colour examples: named quadruples of menu-row colours that the colour
// dialogs offer, kept in "Color.dat" beside the program. Each dialog reads
// the file into its own list when it is made and writes the list back when
// it goes.

#include <memory>
#include <string>
#include <vector>

#include "core/Graphics.h"

namespace kalvort {

class IFileStore;
class ITextCodec;
class TDataReader;
class TDataWriter;

// The program folder (with its trailing backslash) + "Color.dat".
std::string ColorExampleFileName(const std::string& programFolder);

class TColorExample {
public:
    const std::string& Name() const { return name_; }
    TColor SelectedBackColor() const { return selectedBackColor_; }
    TColor FontColor() const { return fontColor_; }
    TColor SelectedFontColor() const { return selectedFontColor_; }
    TColor BackColor() const { return backColor_; }

    void SetName(const std::string& value) { name_ = value; }
    void SetSelectedBackColor(TColor value) { selectedBackColor_ = value; }
    void SetFontColor(TColor value) { fontColor_ = value; }
    void SetSelectedFontColor(TColor value) { selectedFontColor_ = value; }
    void SetBackColor(TColor value) { backColor_ = value; }

    // The record whose tag line has just been read: the next five lines,
    // whatever they hold, then up to and including the closing tag. Answers
    // false when the bytes ended before the closing tag came, or when the
    // record ran on over the next one, whose example is then lost.
    bool ReadRecord(TDataReader& stream);
    // The seven lines of the record.
    void WriteRecord(TDataWriter& stream) const;

private:
    std::string name_;
    TColor selectedBackColor_ = 0;
    TColor fontColor_ = 0;
    TColor selectedFontColor_ = 0;
    TColor backColor_ = 0;
};

class TColorExampleList {
public:
    TColorExampleList() = default;
    TColorExampleList(const TColorExampleList&) = delete;
    TColorExampleList& operator=(const TColorExampleList&) = delete;

    // Appends; the list owns the example. Answers its index.
    int Add(std::unique_ptr<TColorExample> example);
    // Takes the entry out and hands the example back to the caller; the
    // entries behind it move up. EListError for an index out of range.
    std::unique_ptr<TColorExample> Delete(int index);
    // EListError for an index out of range.
    TColorExample& GetItem(int index) const;
    int GetCount() const { return static_cast<int>(items_.size()); }
    // The first example whose name equals Name exactly, or -1.
    int IndexOfName(const std::string& name) const;

    // Appends every record of the file; a missing file adds nothing. A file
    // that cannot be read raises EInOutError, a colour that does not
    // convert EConvertError; the examples before it stay.
    void LoadFromFile(const std::string& fileName, IFileStore& store, const ITextCodec& codec);
    // Writes the whole list as the file's new content; EInOutError, and the
    // old file stays, when that fails.
    void SaveToFile(const std::string& fileName, IFileStore& store, const ITextCodec& codec) const;

    // A load failed or stopped before the end of the file (a bad colour, a
    // record whose closing tag never came): the list may lack examples the
    // file holds, so the dialogs must not write the file from it.
    bool LoadIncomplete() const { return loadIncomplete_; }

private:
    std::vector<std::unique_ptr<TColorExample>> items_;
    bool loadIncomplete_ = false;
};

}  // namespace kalvort
