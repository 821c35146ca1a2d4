/*
 * Turns a dispatch interface's type library description into a flat list of properties.
 * ReadProperties walks the declared variables first and then the getter functions, and Describe
 * resolves each one's type to a name, a kind and, for an enumeration, its constants. Every
 * descriptor taken from the type information is handed back to the same ITypeInfo before that is
 * released. Nothing here reads a property's current value.
 */
#include "PropertyModel.h"

#include "base/CodePage.h"
#include "ole/TypeLib.h"

namespace {

// A null BSTR becomes an empty string, so callers preset their BSTRs to null and need not check
// whether GetDocumentation succeeded.
std::string Utf8Of(BSTR b) { return b ? Utf16ToUtf8(BstrToUtf16(b)) : std::string(); }

std::string NameOfType(ITypeInfo* ti) {
  BSTR name = nullptr;
  ti->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
  std::string s = Utf8Of(name);
  SysFreeString(name);
  return s;
}

// Types nest only a few levels (a pointer to an alias of an interface); a
// library whose aliases go round in a circle is cut off here.
constexpr int kMaxTypeDepth = 16;

// Fills in typeName, kind and constants only. Whatever it cannot resolve keeps the defaults, an
// empty name and PropKind::Other. The owner must be the type information td came from, because an
// hreftype has a meaning only there.
void Describe(ITypeInfo* owner, const TYPEDESC& td, PropertyInfo* p, int depth = 0) {
  if (depth > kMaxTypeDepth) return;
  switch (td.vt) {
    case VT_BOOL: p->typeName = "BOOL", p->kind = PropKind::Bool; return;
    case VT_I2: p->typeName = "short", p->kind = PropKind::Integer; return;
    case VT_I4: p->typeName = "long", p->kind = PropKind::Integer; return;
    case VT_UI1: p->typeName = "unsigned char", p->kind = PropKind::Integer; return;
    case VT_BSTR: p->typeName = "BSTR", p->kind = PropKind::Text; return;
    case VT_VARIANT: p->typeName = "VARIANT"; return;
    // The pointed-to type is described into a scratch PropertyInfo so that its kind does not leak
    // out: a pointer to VT_I4 becomes "long*" with kind Other, while one to IFontDisp becomes
    // "IFontDisp*" with kind Font.
    case VT_PTR:
      if (td.lptdesc) {
        PropertyInfo inner;
        Describe(owner, *td.lptdesc, &inner, depth + 1);
        p->typeName = inner.typeName + "*";
        if (inner.typeName == "IFontDisp" || inner.typeName == "IFont") p->kind = PropKind::Font;
      }
      return;
    case VT_USERDEFINED: {
      ITypeInfo* ref = nullptr;
      if (FAILED(owner->GetRefTypeInfo(td.hreftype, &ref)) || !ref) return;
      p->typeName = NameOfType(ref);
      TYPEATTR* ta = nullptr;
      if (SUCCEEDED(ref->GetTypeAttr(&ta))) {
        if (ta->typekind == TKIND_ENUM) {
          p->kind = PropKind::Enum;
          for (UINT i = 0; i < ta->cVars; ++i) {
            VARDESC* vd = nullptr;
            if (FAILED(ref->GetVarDesc(i, &vd))) continue;
            BSTR name = nullptr;
            UINT n = 0;
            ref->GetNames(vd->memid, &name, 1, &n);
            // A 16-bit constant sets only iVal, so it is read from there and widened with its
            // sign; the upper half of lVal would be meaningless.
            LONG value = vd->lpvarValue ? vd->lpvarValue->lVal : 0;
            if (vd->lpvarValue && vd->lpvarValue->vt == VT_I2) value = vd->lpvarValue->iVal;
            p->constants.emplace_back(Utf8Of(name), value);
            SysFreeString(name);
            ref->ReleaseVarDesc(vd);
          }
        } else if (p->typeName == "OLE_COLOR") {
          // OLE_COLOR and OLE_HANDLE are recognised by name before aliases are followed, since
          // both are aliases of plain integers and following them would lose the meaning.
          p->kind = PropKind::Color;
        } else if (p->typeName == "OLE_HANDLE") {
          p->kind = PropKind::Handle;
        } else if (ta->typekind == TKIND_ALIAS) {
          PropertyInfo inner;
          // The alias's target is resolved against ref, not owner, as its references belong to
          // ref. Only the kind is taken over; typeName keeps the alias's own name.
          Describe(ref, ta->tdescAlias, &inner, depth + 1);
          p->kind = inner.kind;
        }
        ref->ReleaseTypeAttr(ta);
      }
      ref->Release();
      return;
    }
    default: return;
  }
}

}  // namespace

const char* PropKindName(PropKind k) {
  switch (k) {
    case PropKind::Color: return "color";
    case PropKind::Font: return "font";
    case PropKind::Bool: return "bool";
    case PropKind::Enum: return "enum";
    case PropKind::Integer: return "integer";
    case PropKind::Text: return "text";
    case PropKind::Handle: return "handle";
    default: return "other";
  }
}

// The list is emptied even when the call then fails, and pError is written only on failure. An
// interface without properties is a success with an empty list.
BOOL ReadProperties(IDispatch* pDisp, std::vector<PropertyInfo>* pProps, std::string* pError) {
  pProps->clear();
  ITypeInfo* ti = nullptr;
  if (!pDisp || FAILED(pDisp->GetTypeInfo(0, LOCALE_USER_DEFAULT, &ti)) || !ti) {
    *pError = "the control gives no type information";
    return FALSE;
  }
  TYPEATTR* ta = nullptr;
  if (FAILED(ti->GetTypeAttr(&ta))) {
    ti->Release();
    *pError = "the control's type information cannot be read";
    return FALSE;
  }
  for (UINT i = 0; i < ta->cVars; ++i) {
    VARDESC* vd = nullptr;
    if (FAILED(ti->GetVarDesc(i, &vd))) continue;
    if (vd->varkind == VAR_DISPATCH && !(vd->wVarFlags & VARFLAG_FHIDDEN)) {
      PropertyInfo p;
      p.id = vd->memid;
      BSTR name = nullptr, doc = nullptr;
      ti->GetDocumentation(vd->memid, &name, &doc, nullptr, nullptr);
      p.name = Utf8Of(name);
      p.help = Utf8Of(doc);
      SysFreeString(name);
      SysFreeString(doc);
      p.readOnlyFlag = (vd->wVarFlags & VARFLAG_FREADONLY) != 0;
      Describe(ti, vd->elemdescVar.tdesc, &p);
      pProps->push_back(std::move(p));
    }
    ti->ReleaseVarDesc(vd);
  }
  // Properties declared as accessor functions count as well.
  for (UINT i = 0; i < ta->cFuncs; ++i) {
    FUNCDESC* fd = nullptr;
    if (FAILED(ti->GetFuncDesc(i, &fd))) continue;
    if (fd->invkind == INVOKE_PROPERTYGET && !(fd->wFuncFlags & FUNCFLAG_FHIDDEN)) {
      bool known = false;
      // Matching is by dispatch id, so a property already listed as a variable, or an earlier
      // getter with the same id, is not added twice.
      for (const PropertyInfo& q : *pProps) known = known || q.id == fd->memid;
      if (!known) {
        PropertyInfo p;
        p.id = fd->memid;
        BSTR name = nullptr;
        ti->GetDocumentation(fd->memid, &name, nullptr, nullptr, nullptr);
        p.name = Utf8Of(name);
        SysFreeString(name);
        // For a getter, elemdescFunc describes the return value, which is the property's type.
        Describe(ti, fd->elemdescFunc.tdesc, &p);
        // Read-only unless the library also declares a way to set it.
        p.readOnlyFlag = true;
        // Searches all functions for a put or putref with the same id, hidden ones included, and
        // stops at the first match.
        for (UINT j = 0; j < ta->cFuncs && p.readOnlyFlag; ++j) {
          FUNCDESC* put = nullptr;
          if (FAILED(ti->GetFuncDesc(j, &put))) continue;
          if (put->memid == fd->memid && (put->invkind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF)))
            p.readOnlyFlag = false;
          ti->ReleaseFuncDesc(put);
        }
        pProps->push_back(std::move(p));
      }
    }
    ti->ReleaseFuncDesc(fd);
  }
  ti->ReleaseTypeAttr(ta);
  ti->Release();
  return TRUE;
}
