#pragma once
// A data object of the tests' own, as another program hands one over in a
// drag: it offers blocks of chosen formats in chosen media and counts the
// references it gives out, the media it puts them in and its enumerators;
// and the blocks the shell's formats hold.

#include <windows.h>
// After windows.h, whose types they use.
#include <ole2.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kalvort::test {

// Counts the releases of every medium it was put into.
class MediumOwner : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!IsEqualIID(iid, IID_IUnknown)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++outstanding; }
    ULONG STDMETHODCALLTYPE Release() override { return --outstanding; }
    LONG outstanding = 0;
};

class FakeEnum final : public IEnumFORMATETC {
public:
    explicit FakeEnum(std::vector<FORMATETC> formats, LONG& releases)
        : formats_(std::move(formats)), releases_(releases) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IEnumFORMATETC)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ++releases_;
        const ULONG refs = --refs_;
        if (refs == 0) delete this;
        return refs;
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* out, ULONG* fetched) override {
        ULONG n = 0;
        for (; n < count && at_ < formats_.size(); ++n, ++at_) {
            out[n] = formats_[at_];
            // The caller frees each device record it is given.
            if (out[n].ptd) {
                out[n].ptd = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(sizeof(DVTARGETDEVICE)));
                *out[n].ptd = DVTARGETDEVICE{sizeof(DVTARGETDEVICE), 0, 0, 0, 0, {0}};
            }
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reset() override {
        at_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC**) override { return E_NOTIMPL; }

private:
    std::vector<FORMATETC> formats_;
    size_t at_ = 0;
    ULONG refs_ = 1;
    LONG& releases_;
};

// Offers blocks of chosen formats in chosen media. It lives on the test's
// stack: the count tells what the target holds.
class FakeDataObject : public IDataObject {
public:
    struct Block {
        std::string bytes;
        DWORD tymed = TYMED_HGLOBAL;
    };

    ~FakeDataObject() {
        for (HGLOBAL memory : memories_) GlobalFree(memory);
    }

    void Offer(CLIPFORMAT format, std::string bytes, DWORD tymed = TYMED_HGLOBAL) {
        offers[format] = {std::move(bytes), tymed};
        enumerated.push_back({format, nullptr, DVASPECT_CONTENT, -1, tymed});
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDataObject)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* request, STGMEDIUM* medium) override {
        asked.push_back(request->cfFormat);
        indexes.push_back(request->lindex);
        auto it = offers.find(request->cfFormat);
        if (it == offers.end()) return DV_E_FORMATETC;
        const std::string& bytes = it->second.bytes;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
        std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
        GlobalUnlock(memory);
        *medium = {};
        if (it->second.tymed == TYMED_ISTREAM) {
            medium->tymed = TYMED_ISTREAM;
            CreateStreamOnHGlobal(memory, TRUE, &medium->pstm);
        } else {
            memories_.push_back(memory);
            medium->tymed = TYMED_HGLOBAL;
            medium->hGlobal = memory;
        }
        // The owner of the medium is told of its release.
        medium->pUnkForRelease = &media;
        media.AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* request) override {
        if (request->cfFormat == CF_HDROP)
            return hdropAnswer ? *hdropAnswer : offers.count(CF_HDROP) ? S_OK : S_FALSE;
        return offers.count(request->cfFormat) ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
        if (direction != DATADIR_GET) return E_NOTIMPL;
        ++enumerators;
        *formats = new FakeEnum(enumerated, enumeratorReleases);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    // The references others hold (the test's own is not counted).
    LONG refs = 0;
    std::map<CLIPFORMAT, Block> offers;
    std::vector<FORMATETC> enumerated;
    // What QueryGetData answers for CF_HDROP, when not the plain answer.
    std::optional<HRESULT> hdropAnswer;
    std::vector<CLIPFORMAT> asked;
    std::vector<LONG> indexes;
    MediumOwner media;
    LONG enumerators = 0;
    LONG enumeratorReleases = 0;

private:
    std::vector<HGLOBAL> memories_;
};

// The blocks.

inline std::string Dword(std::uint32_t value) {
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

inline std::string Wide(const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

inline std::string DropFiles(const std::string& list, bool wide, std::uint32_t offset = 20) {
    return Dword(offset) + std::string(12, '\0') + Dword(wide ? 1 : 0) + list;
}

inline std::string Descriptor(const std::string& ansiName) {
    std::string record(72, '\0');
    record += ansiName;
    record.resize(72 + 260, '\0');
    return Dword(1) + record;
}

}  // namespace kalvort::test
