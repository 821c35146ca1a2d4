// Type library descriptions: what loads reads back through ITypeLib and
// ITypeInfo without end, and every named type resolves within a bounded
// walk (no alias leads back to itself).
#include "FuzzSupport.h"
#include "ole/TypeLib.h"

namespace {

// A description without its pointers: what it refers to.
struct Target {
  VARTYPE vt;
  HREFTYPE href;
};

Target Strip(const TYPEDESC& td) {
  const TYPEDESC* d = &td;
  while (d->vt == VT_PTR && d->lptdesc) d = d->lptdesc;
  return {d->vt, d->vt == VT_USERDEFINED ? d->hreftype : 0};
}

// Follows a type down through the aliases it names, which must end within
// as many steps as the library has types.
void Walk(ITypeInfo* owner, const TYPEDESC& td, UINT limit) {
  Target t = Strip(td);
  ITypeInfo* info = owner;
  info->AddRef();
  for (UINT steps = 0; t.vt == VT_USERDEFINED; ++steps) {
    FUZZ_CHECK(steps <= limit);
    ITypeInfo* ref = nullptr;
    FUZZ_CHECK(SUCCEEDED(info->GetRefTypeInfo(t.href, &ref)));
    info->Release();
    info = ref;
    TYPEATTR* ta = nullptr;
    FUZZ_CHECK(SUCCEEDED(info->GetTypeAttr(&ta)));
    t = ta->typekind == TKIND_ALIAS ? Strip(ta->tdescAlias) : Target{VT_EMPTY, 0};
    info->ReleaseTypeAttr(ta);
  }
  info->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = Text(data, size);
  ITypeLib* lib = nullptr;
  CString err;
  HRESULT hr = LoadTypeLibFromDescription(text.data(), text.size(), &lib, &err);
  if (FAILED(hr)) {
    FUZZ_CHECK(!lib && !err.IsEmpty());
    return 0;
  }
  UINT count = lib->GetTypeInfoCount();
  TLIBATTR* la = nullptr;
  FUZZ_CHECK(SUCCEEDED(lib->GetLibAttr(&la)));
  lib->ReleaseTLibAttr(la);
  for (UINT i = 0; i < count; ++i) {
    ITypeInfo* ti = nullptr;
    FUZZ_CHECK(SUCCEEDED(lib->GetTypeInfo(i, &ti)));
    BSTR name = nullptr, doc = nullptr, file = nullptr;
    DWORD ctx = 0;
    lib->GetDocumentation(static_cast<INT>(i), &name, &doc, &ctx, &file);
    SysFreeString(name), SysFreeString(doc), SysFreeString(file);
    TYPEATTR* ta = nullptr;
    FUZZ_CHECK(SUCCEEDED(ti->GetTypeAttr(&ta)));
    if (ta->typekind == TKIND_ALIAS) Walk(ti, ta->tdescAlias, count + 16);
    for (UINT f = 0; f < ta->cFuncs; ++f) {
      FUNCDESC* fd = nullptr;
      FUZZ_CHECK(SUCCEEDED(ti->GetFuncDesc(f, &fd)));
      Walk(ti, fd->elemdescFunc.tdesc, count + 16);
      for (SHORT p = 0; p < fd->cParams; ++p) Walk(ti, fd->lprgelemdescParam[p].tdesc, count + 16);
      BSTR names[8] = {};
      UINT got = 0;
      ti->GetNames(fd->memid, names, 8, &got);
      for (UINT k = 0; k < got; ++k) SysFreeString(names[k]);
      ti->ReleaseFuncDesc(fd);
    }
    for (UINT v = 0; v < ta->cVars; ++v) {
      VARDESC* vd = nullptr;
      FUZZ_CHECK(SUCCEEDED(ti->GetVarDesc(v, &vd)));
      Walk(ti, vd->elemdescVar.tdesc, count + 16);
      ti->ReleaseVarDesc(vd);
    }
    for (UINT k = 0; k < ta->cImplTypes; ++k) {
      HREFTYPE href = 0;
      ITypeInfo* impl = nullptr;
      if (SUCCEEDED(ti->GetRefTypeOfImplType(k, &href)) && SUCCEEDED(ti->GetRefTypeInfo(href, &impl))) impl->Release();
    }
    ti->ReleaseTypeAttr(ta);
    ti->Release();
  }
  lib->Release();
  return 0;
}
