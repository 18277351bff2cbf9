#pragma once
// A journal entry: its header and its six row collections, mirroring the seven
// journal tables. Every posting path fills one and asks it to load, save or
// delete itself.
//
// Each part is made empty at its first reading and kept; setting a part shares
// the caller's object (no copy), so rows added through either reference belong
// to the entry.

#include "journal/EsitoPN.h"
#include "journal/claPNRighe.h"
#include "journal/claPNRigheCdC.h"
#include "journal/claPNRigheEC.h"
#include "journal/claPNRigheF.h"
#include "journal/claPNRigheIVA.h"
#include "journal/claPNRigheRif.h"
#include "journal/claPNTesta.h"

#include <memory>

class claPN {
  public:
    claPN();
    ~claPN();
    claPN(const claPN&) = delete;
    claPN& operator=(const claPN&) = delete;

    claPNTesta& Testa();
    void Testa(std::shared_ptr<claPNTesta> v) { testa_ = std::move(v); }
    claPNRighe& righe();
    void righe(std::shared_ptr<claPNRighe> v) { righe_ = std::move(v); }
    claPNRigheRif& RigheRif();
    void RigheRif(std::shared_ptr<claPNRigheRif> v) { rif_ = std::move(v); }
    claPNRigheIVA& RigheIVA();
    void RigheIVA(std::shared_ptr<claPNRigheIVA> v) { iva_ = std::move(v); }
    claPNRigheCdC& RigheCdC();
    void RigheCdC(std::shared_ptr<claPNRigheCdC> v) { cdc_ = std::move(v); }
    claPNRigheF& RigheF();
    void RigheF(std::shared_ptr<claPNRigheF> v) { fin_ = std::move(v); }
    claPNRigheEC& RigheEC();
    void RigheEC(std::shared_ptr<claPNRigheEC> v) { ec_ = std::move(v); }

    // Loads entry Anno/NumReg of the seven tables. A missing entry is no failure:
    // the header is left as it was and the collections come back empty. After an
    // error (shown to the user) what was read before it stays in the object.
    [[nodiscard]] EsitoPN Carica(int Anno, int NumReg);

    bool flNoLog = false;  // the save writes nothing to the change log

  private:
    std::shared_ptr<claPNTesta> testa_;
    std::shared_ptr<claPNRighe> righe_;
    std::shared_ptr<claPNRigheRif> rif_;
    std::shared_ptr<claPNRigheIVA> iva_;
    std::shared_ptr<claPNRigheCdC> cdc_;
    std::shared_ptr<claPNRigheF> fin_;
    std::shared_ptr<claPNRigheEC> ec_;
};
