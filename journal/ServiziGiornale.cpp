#include "journal/ServiziGiornale.h"

#include "body/claEsercizio.h"
#include "common/run/RunState.h"
#include "journal/AnagraficaPN.h"
#include "journal/CollegatiPN.h"
#include "journal/ImportiCollegamento.h"
#include "journal/claPN.h"

using namespace Qt::StringLiterals;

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

Amount ServiziGiornale::ImportoLiquidato(const RigaFinCollegata& riga) {
    return ImportiCollegamento::ImportoLiquidato(riga);
}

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
    Servizi::registra<ServiziPrimaNota>(std::make_shared<ServiziGiornale>());
}
