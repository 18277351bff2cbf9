/*
 * Puts the journal behind a service interface, so that other areas can post entries and ask for
 * amounts without handling the journal's own classes. Short methods hand their arguments to the
 * class that does the work. The two that post an entry build a claPN in memory, fill its header
 * and row collections and leave the writing to Salva, whose outcome they reduce to a bool plus a
 * message. The entry is local to the call, so nothing of it passes from one posting to the next.
 * The last function registers the service.
 */
#include "journal/ServiziGiornale.h"

#include "body/claEsercizio.h"
#include "common/run/RunState.h"
#include "common/run/ScritturaContabile.h"
#include "journal/AnagraficaPN.h"
#include "journal/CollegatiPN.h"
#include "journal/ControlliPN.h"
#include "journal/ImportiCollegamento.h"
#include "journal/claPN.h"

using namespace Qt::StringLiterals;

// The result goes back into the row passed in, where the caller reads it.
void ServiziGiornale::CalcolaImportoSaldato(RigaFinCollegata& riga) {
    riga.ImportoSaldato = ImportiCollegamento::ImportoSaldato(riga);
}

void ServiziGiornale::AggiornaImportoSaldato(const RigaFinCollegata& riga) {
    ImportiCollegamento::AggiornaImportoSaldato(riga);
}

bool ServiziGiornale::ModificaPnCliFor(int NumReg, int Riga, int CliForVecchio, int CliForNuovo,
                                       bool MantieniTransazione, const QString& Tipo, int NumDoc) {
    return AnagraficaPN::ModificaPnCliFor(NumReg, Riga, CliForVecchio, CliForNuovo, MantieniTransazione, Tipo,
                                          NumDoc);
}

void ServiziGiornale::ImpostaIDFatturaPA(db::Connection& c, int Anno, qint64 NumReg,
                                         const QString& IDFatturaPA) {
    claPN::ImpostaIDFatturaPA(c, Anno, NumReg, IDFatturaPA);
}

bool ServiziGiornale::IvaStampataDefinitiva(const QDate& Data) {
    return ControlliPN::IvaStampataDefinitiva(Data);
}

Amount ServiziGiornale::ImportoLiquidato(const RigaFinCollegata& riga) {
    return ImportiCollegamento::ImportoLiquidato(riga);
}

// Copies v field by field into a new entry and saves it. A field added to the Scrittura types
// reaches the journal only if it is copied here too.
bool ServiziGiornale::RegistraScrittura(const Scrittura::Registrazione& v, QString& Msg, int& NumReg) {
    claPN pn;
    claPNTesta& t = pn.Testa();
    t.Anno = v.testa.Anno;
    // The entry is posted as new with number 0; the number it ends up with is read back from the
    // header after Salva.
    t.flNew = true;
    t.NumReg = 0;
    t.NumDoc = v.testa.NumDoc;
    t.NumProt = v.testa.NumProt;
    t.NumFat = v.testa.NumFat;
    t.DataReg = v.testa.DataReg;
    t.DataDoc = v.testa.DataDoc;
    t.DataProt = v.testa.DataProt;
    t.AnnoRif = v.testa.AnnoRif;
    t.RegIVA = v.testa.RegIVA;
    t.TipProt = v.testa.TipProt;
    t.CliFor = v.testa.CliFor;
    t.TotDoc = v.testa.TotDoc;
    t.TotIVA = v.testa.TotIVA;
    t.TotIVASP = v.testa.TotIVASP;
    t.FlagCF = v.testa.FlagCF;
    t.Descrizione = v.testa.Descrizione;
    t.FlIvaSospesa = v.testa.FlIvaSospesa;
    for (const Scrittura::Riga& x : v.righe) {
        // AddNew returns the key that Item takes, and the reference lets the assignments below
        // fill the element inside the collection. The other row loops work the same way.
        claPNRiga& r = pn.righe().Item(pn.righe().AddNew());
        r.Anno = x.Anno;
        r.NumReg = x.NumReg;
        r.Riga = x.Riga;
        r.Mastro = x.Mastro;
        r.Conto = x.Conto;
        r.Partita = x.Partita;
        r.CliFor = x.CliFor;
        r.Importo = x.Importo;
        r.Segno = x.Segno;
        r.CodIVA = x.CodIVA;
        r.CodSep = x.CodSep;
        r.FlMovFin = x.FlMovFin;
        r.FlVarRes = x.FlVarRes;
        r.Tipo = x.Tipo;
        r.Titolo = x.Titolo;
        r.Categoria = x.Categoria;
        r.Capitolo = x.Capitolo;
        r.Voce = x.Voce;
        r.FlagPag = x.FlagPag;
    }
    for (const Scrittura::RigaIVA& x : v.RigheIVA) {
        claPNRigaIVA& r = pn.RigheIVA().Item(pn.RigheIVA().AddNew());
        r.Anno = x.Anno;
        r.CodIVA = x.CodIVA;
        r.Aliquota = x.Aliquota;
        r.Imponibile = x.Imponibile;
        r.Imposta = x.Imposta;
        r.ImpostaSP = x.ImpostaSP;
        r.Indetraibile = x.Indetraibile;
    }
    for (const Scrittura::RigaCdC& x : v.RigheCdC) {
        claPNRigaCdC& r = pn.RigheCdC().Item(pn.RigheCdC().AddNew());
        r.Anno = x.Anno;
        r.Riga = x.Riga;
        r.Mastro = x.Mastro;
        r.Conto = x.Conto;
        r.Partita = x.Partita;
        r.CodCdR = x.CodCdR;
        r.CodUPB = x.CodUPB;
        r.CodCdC1 = x.CodCdC1;
        r.CodCdC2 = x.CodCdC2;
        r.CodCdC3 = x.CodCdC3;
        r.Importo = x.Importo;
        r.Segno = x.Segno;
    }
    for (const Scrittura::RigaEC& x : v.RigheEC) {
        claPNRigaEC& r = pn.RigheEC().Item(pn.RigheEC().AddNew());
        r.CliFor = x.CliFor;
        r.Anno = x.Anno;
        r.Partita = x.Partita;
        r.Riga = x.Riga;
        r.DataSca = x.DataSca;
        r.Importo = x.Importo;
        r.Segno = x.Segno;
        r.CodPag = x.CodPag;
    }
    for (const Scrittura::RigaRif& x : v.RigheRif) {
        claPNRigaRif& r = pn.RigheRif().Item(pn.RigheRif().AddNew());
        r.Anno = x.Anno;
        r.NumReg = x.NumReg;
        r.Riga = x.Riga;
        r.CliFor = x.CliFor;
        r.Importo = x.Importo;
        // AnnoPN and NumRegPN are a second year and number pair, distinct from Anno and NumReg
        // above; the two must not be swapped.
        r.AnnoPN = x.AnnoPN;
        r.NumRegPN = x.NumRegPN;
    }
    // The two reference types are separate, so they are converted member by member; the four
    // documents of a financial row pass through here.
    auto riferimento = [](const Scrittura::Riferimento& d) {
        RiferimentoDocumento r;
        r.Anno = d.Anno;
        r.Serie = d.Serie;
        r.Numero = d.Numero;
        r.Progressivo = d.Progressivo;
        return r;
    };
    for (const Scrittura::RigaF& x : v.RigheF) {
        claPNRigaF& l = pn.RigheF().Item(pn.RigheF().AddNew());
        l.Anno = x.Anno;
        l.Riga = x.Riga;
        l.DataReg = x.DataReg;
        l.CliFor = x.CliFor;
        l.MastroCF = x.MastroCF;
        l.ContoCF = x.ContoCF;
        l.PartitaCF = x.PartitaCF;
        l.Mastro = x.Mastro;
        l.Conto = x.Conto;
        l.Partita = x.Partita;
        l.Importo = x.Importo;
        l.ImpegnatoAccertato = x.ImpegnatoAccertato;
        l.Tipo = x.Tipo;
        l.Titolo = x.Titolo;
        l.Categoria = x.Categoria;
        l.Capitolo = x.Capitolo;
        l.Voce = x.Voce;
        l.CodCdR = x.CodCdR;
        l.CodUPB = x.CodUPB;
        l.Descrizione = x.Descrizione;
        l.DescrizioneRiga = x.DescrizioneRiga;
        l.Impegno = riferimento(x.Impegno);
        l.Mandato = riferimento(x.Mandato);
        l.Accertamento = riferimento(x.Accertamento);
        l.Reversale = riferimento(x.Reversale);
        l.Richiesta.NuovoI = x.Richiesta.NuovoI;
        l.Richiesta.NuovoA = x.Richiesta.NuovoA;
        l.Richiesta.NuovoM = x.Richiesta.NuovoM;
        l.Richiesta.NuovoR = x.Richiesta.NuovoR;
        l.Richiesta.ImpMR = x.Richiesta.ImpMR;
        l.Richiesta.AccMR = x.Richiesta.AccMR;
        l.TipPag = x.TipPag;
        l.CodBollo = x.CodBollo;
        l.Provvisorio = x.Provvisorio;
        l.Travaso = x.Travaso;
        l.IdPagoPaVersamento = x.IdPagoPaVersamento;
    }
    // Emptied first, so that the caller finds no text of an earlier call in it.
    Msg.clear();
    // Only Fatto counts as success; any other outcome returns false, and the caller tells them
    // apart only by Msg.
    const bool fatto = pn.Salva(Msg, true) == EsitoPN::Fatto;
    // Copied whatever the outcome, so NumReg is overwritten on failure too: use it only when the
    // result is true.
    NumReg = pn.Testa().NumReg;
    return fatto;
}

// Posts an existing order as a new entry: two account lines for the same total, a due-date row
// when the party calls for one, and one financial row that points back at the order. The entry's
// number is not returned, and Esito is not emptied before the save.
bool ServiziGiornale::ContabilizzaOrdine(const ContabilizzazioneOrdine& o, QString& Esito) {
    claPN pn;
    claPNTesta& t = pn.Testa();
    t.Anno = o.Anno;
    t.flNew = true;
    t.NumReg = 0;
    t.DataReg = o.DataReg;
    t.DataDoc = o.DataDoc;
    t.NumDoc = QString::number(o.NumReg);
    t.Causale.clear();
    t.Descrizione = o.Descrizione;
    t.FlProvvis = false;
    t.TotIVA = Amount();
    t.TotDoc = o.Totale;

    // The cash account moves the money, the other account takes the other side.
    const QString segnoCassa = o.Mandato ? u"A"_s : u"D"_s;
    // The two sides are opposite, so the entry balances: a Mandato of 100 gives the cash account
    // 100 on A and the other account 100 on D; otherwise the sides are exchanged.
    const QString segnoParte = o.Mandato ? u"D"_s : u"A"_s;
    const bool anagrafico = o.FlagCF == u"C"_s || o.FlagCF == u"F"_s;
    auto riga = [&](int n, int mastro, int conto, int partita, int cliFor, const QString& segno) {
        claPNRiga& rg = pn.righe().Item(pn.righe().AddNew());
        rg.Anno = o.Anno;
        rg.NumReg = -1;
        rg.Riga = n;
        rg.Mastro = mastro;
        rg.Conto = conto;
        rg.Partita = partita;
        rg.CliFor = cliFor;
        rg.Segno = segno;
        rg.Importo = o.Totale;
        rg.CodIVA.clear();
        rg.FlMovFin = false;
    };
    riga(1, o.Mastro, o.Conto, o.Partita, 0, segnoCassa);
    const int cliForParte = anagrafico ? o.CliFor : 0;
    riga(2, o.MastroCF, o.ContoCF, o.PartitaCF, cliForParte, segnoParte);

    if (cliForParte != 0 && Globale::Esercizio().GestEC) {
        claPNRigaEC& ec = pn.RigheEC().Item(pn.RigheEC().AddNew());
        ec.CliFor = o.CliFor;
        ec.Anno = o.Anno;
        // Here Partita is the open item, not the account part of the same name: it takes the
        // order's number.
        ec.Partita = o.NumReg;
        ec.Riga = 1;
        ec.DataSca = o.DataReg;
        ec.Importo = o.Totale;
        ec.Segno = segnoParte;
        ec.CodPag.clear();
    }

    claPNRigaF& f = pn.RigheF().Item(pn.RigheF().AddNew());
    f.Anno = o.Anno;
    f.Riga = 1;
    f.Importo = o.Totale;
    // Only the reference of the order's own kind is filled, and the matching request for a new
    // order is left empty because the order already exists.
    if (o.Mandato) {
        f.Mandato.Anno = o.Anno;
        f.Mandato.Serie = o.Serie;
        f.Mandato.Numero = o.NumReg;
        f.Richiesta.NuovoM.clear();
    } else {
        f.Reversale.Anno = o.Anno;
        f.Reversale.Serie = o.Serie;
        f.Reversale.Numero = o.NumReg;
        f.Richiesta.NuovoR.clear();
    }
    f.DataReg = o.DataReg;
    f.Descrizione = o.Descrizione;
    f.CliFor = o.CliFor;
    f.MastroCF = o.MastroCF;
    f.ContoCF = o.ContoCF;
    f.PartitaCF = o.PartitaCF;
    f.Mastro = o.Mastro;
    f.Conto = o.Conto;
    f.Partita = o.Partita;
    return pn.Salva(Esito, false) == EsitoPN::Fatto;
}

// Builds a temporary list holding just the keys needed to find the commitment, the assessment and
// the journal entry of each row; no amount is copied. An empty Righe still makes the call, with an
// empty list.
bool ServiziGiornale::RicalcolaCollegati(const QVector<RigaFinCollegata>& Righe, QString& Msg) {
    claPNRigheF righe;
    for (const RigaFinCollegata& r : Righe) {
        claPNRigaF& l = righe.Item(righe.AddNew());
        l.Impegno.Anno = r.AnnoI;
        l.Impegno.Numero = r.Impegno;
        l.Impegno.Progressivo = r.ProgressivoI;
        l.Accertamento.Anno = r.AnnoA;
        l.Accertamento.Numero = r.Accertamento;
        l.Accertamento.Progressivo = r.ProgressivoA;
        l.AnnoPN = r.AnnoPN;
        l.NumRegPN = r.NumRegPN;
    }
    return CollegatiPN::AggiornaImpAcc(righe, Msg) == EsitoPN::Fatto;
}

void RegistraServiziPrimaNota() {
    // One shared instance is registered under the interface type, so callers depend on
    // ServiziPrimaNota and not on the class behind it.
    Servizi::registra<ServiziPrimaNota>(std::make_shared<ServiziGiornale>());
}
