/*
 * Checks the rows of the import's working table, completes what can be derived and writes them
 * back. ControllaTutto reads the rows, settles the group rows first and then checks each document
 * against its group, filling Esiti and Gruppi. ControllaRiga can also be called for a single row,
 * and it changes that row as well as reporting on it. The VAT registers are read once, in the
 * constructor, and service codes are remembered as they are met.
 */
#include "fpc/GrigliaFPC.h"

#include "body/claTabPrestazione.h"
#include "charts/claPdcEP.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/claUtility.h"
#include "fpc/TestiFPC.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

GrigliaFPC::GrigliaFPC(bool dataPagamento) : dataPagamento_(dataPagamento) {
    // Sets UltimaData to an early date so that later row dates can raise it. ControllaTutto does
    // not reset it, so it carries over between runs until Azzera is called.
    Azzera();
    oi_ = claAbilitazioni().OI();
    db::Query q = Globale::Run().cnAzienda->query(
        u"SELECT Codice, Descrizione FROM TabIvaReg WHERE FlagCF = 'C' ORDER BY Codice"_s);
    while (q.next()) registri_.append({int(q.integer(0)), q.text(1)});
}

QString GrigliaFPC::Chiave(const RigaFPC& r) {
    return r.Tipo + u'|' + QString::number(r.ID) + u'|' + QString::number(r.Progressivo);
}

// A missing date becomes empty text, so rows without a period share a key: type S, number 5, no
// renewal gives "S|5|0||".
QString GrigliaFPC::ChiaveGruppo(const RigaFPC& r) {
    return r.Tipo + u'|' + QString::number(r.ID) + u'|' + (r.FlRinnovo ? u'1' : u'0') + u'|' +
           r.DataIni.toString(Qt::ISODate) + u'|' + r.DataFin.toString(Qt::ISODate);
}

// Failed searches are remembered too, so a code added to the table later is not seen by this
// object.
bool GrigliaFPC::prestazioneValida(const QString& codice) {
    if (codice.trimmed().isEmpty()) return false;
    const auto it = prestazioni_.constFind(codice);
    if (it != prestazioni_.cend()) return *it;
    claTabPrestazione p;
    const bool trovata = p.Cerca(codice.trimmed()) == claTabPrestazione::EsitoCerca::Trovato;
    prestazioni_.insert(codice, trovata);
    return trovata;
}

void GrigliaFPC::ControllaGruppo(RigaFPC& g) {
    // With several registers the choice stays with the user, and the group keeps the value it had.
    if (registri_.size() == 1) g.IvaReg = registri_.front().first;
}

GrigliaFPC::Esito GrigliaFPC::ControllaRiga(RigaFPC& r, const RigaFPC& g) {
    Esito e;
    // Goes with a note and a marked cell, and is the one way here for a check to block the row.
    auto blocca = [&](const QString& testo, const QString& cella) {
        e.Note += testo + TestiFPC::kCrLf;
        e.Errore = true;
        e.CelleErrore << cella;
    };
    if (dataPagamento_) {
        if (!r.DataPag.isValid())
            blocca(u"Pagamento non registrato"_s, u"DataPag"_s);
        else if (r.DataPag > UltimaData)
            UltimaData = r.DataPag;
    } else if (r.DataReg.isValid() && r.DataReg > UltimaData) {
        UltimaData = r.DataReg;
    }
    if (!r.Importo) blocca(u"Importo non espresso in centesimi interi"_s, u"Importo"_s);
    if (r.ricevuta() && r.CodiceFiscale.trimmed().isEmpty())
        blocca(u"Codice Fiscale inesistente"_s, u"CodiceFiscale"_s);
    // For an invoice a missing VAT number is only noted and does not block the row.
    if (!r.ricevuta() && r.PartitaIVA.trimmed().isEmpty()) {
        e.Note += u"Partita IVA inesistente"_s + TestiFPC::kCrLf;
        e.CelleInfo << u"PartitaIVA"_s;
    }
    if (!prestazioneValida(r.Prestazione))
        blocca(u"Prestazione non trovata o non valorizzata"_s, u"Prestazione"_s);
    // A Partita of zero means the account is not yet recognised. Once it is, ContoCassa holds the
    // description instead of the code, so it must not be split again on the next check.
    if (!r.ContoCassa.isEmpty() && r.Partita == 0) {
        claUtility u;
        try {
            u.ScomponiPdcEP(r.ContoCassa);
            claPdcEP conto;
            if (u.Partita != 0 &&
                conto.Cerca(u.Mastro, u.Conto, u.Partita) == claPdcEP::EsitoCerca::Trovato && conto.FlCassa) {
                r.Mastro = u.Mastro;
                r.Conto = u.Conto;
                r.Partita = u.Partita;
                r.ContoCassa = conto.DescrizioneExt.left(255);
            }
        } catch (const claUtility::Overflow&) {
            // not an account of the chart: the row stays without one
        }
    }
    // Has to follow the recognition above, which may just have filled Partita.
    if (r.Pagato == u"S" && r.Partita == 0)
        blocca(u"Contropartita di pagamento non trovata, non valorizzata o non valida"_s, u"ContoCassa"_s);
    if (r.ricevuta()) {
        if (r.Pagato == u"N") blocca(u"Ricevuta senza pagamento"_s, u"Pagato"_s);
        // A missing series or register belongs to the group, so it is reported apart and does not
        // set FlErrore on the row.
        e.GruppoSenzaSerie = g.Serie == 0;
    } else {
        e.GruppoSenzaRegistro = g.IvaReg == 0;
    }
    if (oi_ && r.Partita != 0) {
        const QString conto =
            QString::number(r.Mastro) + u'.' + QString::number(r.Conto) + u'.' + QString::number(r.Partita);
        e.ProvvisorioModificabile = !claAbilitazioni().OI_PdcEP(conto).isEmpty();
    }
    r.FlErrore = e.Errore;
    return e;
}

// Groups are completed in a first pass because a document may be read before its group row, and
// its check needs the group's register. gruppi points into righe, which must not grow or shrink
// meanwhile.
QHash<QString, QString> GrigliaFPC::ControllaTutto(db::Connection& c) {
    QHash<QString, QString> note;
    Esiti.clear();
    Gruppi.clear();
    QVector<RigaFPC> righe = TabellaFPC::Leggi(c);
    QVector<RigaFPC*> gruppi;
    for (RigaFPC& r : righe)
        if (r.gruppo()) {
            ControllaGruppo(r);
            gruppi.append(&r);
        }
    db::Transaction t(c);
    for (RigaFPC& r : righe) {
        if (r.gruppo()) {
            TabellaFPC::Aggiorna(c, r);
            continue;
        }
        // A document without a group row is checked against an empty one.
        RigaFPC nessuno;
        const RigaFPC* g = &nessuno;
        for (const RigaFPC* x : gruppi)
            if (r.delGruppo(*x)) g = x;
        const Esito e = ControllaRiga(r, *g);
        if (!e.Note.isEmpty()) note.insert(Chiave(r), e.Note);
        Esiti.insert(Chiave(r), e);
        EsitoGruppo& eg = Gruppi[ChiaveGruppo(r)];
        // The flags only accumulate: one document with a problem marks the group, whatever the
        // others give.
        eg.Info = eg.Info || e.GruppoSenzaSerie || e.GruppoSenzaRegistro;
        eg.Errore = eg.Errore || e.Errore;
        TabellaFPC::Aggiorna(c, r);
    }
    t.commit();
    return note;
}

void GrigliaFPC::EscludiGruppo(db::Connection& c, const RigaFPC& g) {
    auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    QString sql = u"DELETE FROM TmpFPC WHERE Tipo = ? AND ID = ? AND FlRinnovo = ?"_s;
    QVariantList binds{g.Tipo, g.ID, g.FlRinnovo ? 1 : 0};
    for (const auto& [colonna, valore] :
         {std::pair{u"DataIni"_s, g.DataIni}, std::pair{u"DataFin"_s, g.DataFin}}) {
        // In SQL a comparison with NULL is never true, so a missing date needs IS NULL. The text
        // and the bound values grow together to keep the placeholders in order.
        if (valore.isValid()) {
            sql += u" AND "_s + colonna + u" = ?"_s;
            binds << data(valore);
        } else {
            sql += u" AND "_s + colonna + u" IS NULL"_s;
        }
    }
    c.exec(sql, binds);
}
