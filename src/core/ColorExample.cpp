/*
 * Reads and writes the colour-example file as a run of tagged records. LoadFromFile skips lines
 * until an opening tag, then hands each record to TColorExample::ReadRecord, which reads a name
 * and four colours and skips to the closing tag. A record that ends badly, or any exception, marks
 * the list incomplete. SaveToFile writes every example into a replacement of the file that is
 * committed only after all records are flushed.
 */
#include "core/ColorExample.h"

#include <string_view>

#include "core/DataFile.h"
#include "core/Exceptions.h"
#include "core/FileStore.h"

namespace kalvort {

namespace {

// LoadFromFile skips any line that is not exactly this opening tag, so stray lines between records
// are dropped.
constexpr std::string_view kTag = "[COLOREXAMPLE]";
constexpr std::string_view kEndTag = "[/COLOREXAMPLE]";

EListError IndexError(int index) {
    return EListError("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

std::string ColorExampleFileName(const std::string& programFolder) {
    return programFolder + "Color.dat";
}

// ------------------------------------------------------------- TColorExample

bool TColorExample::ReadRecord(TDataReader& stream) {
    // The colour order of this file: back, text, selected back, selected text.
    name_ = stream.ReadStreamLine();
    // A line that is not a number throws here; LoadFromFile then marks the list incomplete and
    // rethrows.
    backColor_ = StrToInt(stream.ReadStreamLine());
    fontColor_ = StrToInt(stream.ReadStreamLine());
    selectedBackColor_ = StrToInt(stream.ReadStreamLine());
    std::string last = stream.ReadStreamLine();
    selectedFontColor_ = StrToInt(last);
    // Lines up to the closing tag are skipped. A tag among them with room
    // for a whole record after it (a name and four colours) means that this
    // record's closing tag was lost and it took in the next example.
    bool tookInARecord = false;
    // Counts the lines that are not closing tags since the latest tag, or -1 when no tag has been
    // seen. Example: a tag, a name and four colours bring it from 0 to 5, so this record swallowed
    // another.
    int afterTag = -1;
    while (last != kEndTag && !stream.AtEnd()) {
        last = stream.ReadStreamLine();
        if (last == kTag)
            afterTag = 0;
        else if (last != kEndTag && afterTag >= 0 && ++afterTag == 5)
            tookInARecord = true;
    }
    // True only when the closing tag came before the bytes ran out and no whole record was
    // swallowed.
    return last == kEndTag && !tookInARecord;
}

void TColorExample::WriteRecord(TDataWriter& stream) const {
    stream.WriteStreamLine(kTag);
    stream.WriteStreamLine(name_);
    stream.WriteStreamLine(IntToStr(backColor_));
    stream.WriteStreamLine(IntToStr(fontColor_));
    stream.WriteStreamLine(IntToStr(selectedBackColor_));
    stream.WriteStreamLine(IntToStr(selectedFontColor_));
    stream.WriteStreamLine(kEndTag);
}

// --------------------------------------------------------- TColorExampleList

int TColorExampleList::Add(std::unique_ptr<TColorExample> example) {
    items_.push_back(std::move(example));
    return GetCount() - 1;
}

std::unique_ptr<TColorExample> TColorExampleList::Delete(int index) {
    // Checked before erasing, so a bad index throws and the list is left unchanged.
    if (index < 0 || index >= GetCount()) throw IndexError(index);
    auto it = items_.begin() + index;
    std::unique_ptr<TColorExample> example = std::move(*it);
    items_.erase(it);
    return example;
}

TColorExample& TColorExampleList::GetItem(int index) const {
    if (index < 0 || index >= GetCount()) throw IndexError(index);
    return *items_[static_cast<size_t>(index)];
}

int TColorExampleList::IndexOfName(const std::string& name) const {
    for (int i = 0; i < GetCount(); ++i)
        if (items_[static_cast<size_t>(i)]->Name() == name) return i;
    return -1;
}

void TColorExampleList::LoadFromFile(const std::string& fileName, IFileStore& store,
                                     const ITextCodec& codec) {
    // A missing file leaves both the list and loadIncomplete_ unchanged, so the dialogs may still
    // write the file.
    if (!store.FileExists(fileName)) return;
    std::string bytes;
    try {
        bytes = store.ReadAll(fileName);
    } catch (const Exception& e) {
        // Set before throwing so that a caller who catches the error still sees that the list must
        // not be saved.
        loadIncomplete_ = true;
        throw EInOutError(e.what());
    }
    TDataReader stream(bytes, codec);
    try {
        while (!stream.AtEnd()) {
            if (stream.ReadStreamLine() != kTag) continue;
            auto example = std::make_unique<TColorExample>();
            // A broken record is still added, so the name and colours it did read are kept.
            if (!example->ReadRecord(stream)) loadIncomplete_ = true;
            Add(std::move(example));
        }
    } catch (...) {
        loadIncomplete_ = true;
        throw;
    }
}

void TColorExampleList::SaveToFile(const std::string& fileName, IFileStore& store,
                                   const ITextCodec& codec) const {
    try {
        // Only the Commit at the end puts the new bytes in place, so an exception before it leaves
        // the old file as it was.
        std::unique_ptr<IFileReplacement> target = store.BeginReplace(fileName);
        TDataWriter stream(codec, target.get());
        for (const auto& example : items_) example->WriteRecord(stream);
        stream.Flush();
        target->Commit();
    } catch (const EInOutError&) {
        throw;
    } catch (const Exception& e) {
        throw EInOutError(e.what());
    }
}

}  // namespace kalvort
