/*
 * Turns the choices made on a VAT print page into a LavoroStampa (layout, formulas, record
 * filters) and has Stampe::PreparaLavoro make the report from it. PreparaStampaIva drives the work
 * in two stages: a switch on the page number checks the choices and fills what is known
 * beforehand, then one transaction runs the computations of pages 52, 54 and 56 and prepares the
 * report. The settlement and summary formulas are read from the LiquidazioneIva passed in, so they
 * can be filled only after its computation has succeeded. Year, company and VAT regime come from
 * the shared Globale state.
 */
#include "vat/StampaIVA.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"
#include "common/report/NomiLayout.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "shell/claAbilitazioni.h"
#include "vat/ControlliRegistri.h"
#include "vat/FineRiga.h"
#include "vat/LiquidazioneIva.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace Iva {

namespace {

// A text as a string constant of the formula language.
QString costante(const QString& t) {
    return Stampe::Letterale(t);
}
// The amount's text goes in bare, without Letterale, so that the formula holds a number and not a
// string.
QString numero(const Amount& a) {
    return a.toString();
}

// The first and last day of period n of the year.
std::pair<QDate, QDate> giorni(int anno, int n) {
    // With "T" the period n is a quarter, otherwise a month: n = 2 gives months 4 to 6 in the
    // first case and February alone in the second. n must be at least 1; the callers reach this
    // only after mancanti has refused a Periodo of 0 or less.
    const bool trimestri = Globale::Ente().GestIVA == u"T"_s;
    const int m1 = trimestri ? 3 * n - 2 : n;
    const int m2 = trimestri ? 3 * n : n;
    // Going to the first of the next month and back one day gives the right length for every
    // month: February 2024 goes to 1 March and back to the 29th, and December passes through 1
    // January of the next year.
    const QDate fine = QDate(anno, m2, 1).addMonths(1).addDays(-1);
    return {QDate(anno, m1, 1), fine};
}

// The period condition on the protocol date.
void filtroPeriodo(LavoroStampa& l, int anno, int n) {
    // Two conditions on the same field enclose the period; the upper one carries the last day
    // itself, not the first day of the next period.
    const auto [da, a] = giorni(anno, n);
    l.filtri.push_back({u"PrimaNotaTesta.DataProt"_s, da, FiltroStampa::Confronto::DaIn});
    l.filtri.push_back({u"PrimaNotaTesta.DataProt"_s, a, FiltroStampa::Confronto::FinoA});
}

// The shared formulas: heading, title line, year/page, and the numbering that goes
// on from the last page of the register book.
void comuni(LavoroStampa& l, const QString& periodo, const QString& ultimaPagina, bool pagina = true) {
    const claEnte& e = Globale::Ente();
    l.formule[u"Intestazione"_s] = costante(e.RagSoc + u" - P.IVA "_s + e.Piva);
    l.formule[u"Periodo"_s] = costante(periodo);
    // Without page numbering neither AnnoPagina nor NPagina is set; the yearly summary is printed
    // this way and passes an empty last page.
    if (!pagina) return;
    const int anno = Globale::Run().AnnoCorrente;
    // The text is fixed up to the slash, while the number is worked out by the report on each
    // page: for 2024 the formula joins the constant "Anno/Pagina: 2024/" to the value of the
    // NPagina formula set below.
    l.formule[u"AnnoPagina"_s] =
        costante(u"Anno/Pagina: "_s + QString::number(anno) + u'/') + u" + ToText({@NPagina}, 0)"_s;
    // With "12" typed as the last page the formula is "pagenumber + 12", so the first sheet is
    // numbered 13. An empty text converts to 0, which makes a draft without a last page start from
    // 1.
    l.formule[u"NPagina"_s] = u" pagenumber + "_s + QString::number(ultimaPagina.trimmed().toLongLong());
}

// The missing choices collected by a page; false (after the warning) when any.
bool scelteMancanti(const QStringList& righe) {
    // True means that nothing is missing and the caller may go on.
    if (righe.isEmpty()) return true;
    QString t = u"Attenzione, impossibile aprire il report:"_s + kCrLf;
    for (const QString& r : righe) t += r + kCrLf;
    Seams::prompt().warning(t);
    return false;
}
// The three flags say which choices the page requires. Every missing one is collected before
// anything is shown, so the user gets a single warning with the whole list.
QStringList mancanti(const SceltaStampaIva& s, bool periodo, bool registro, bool pagina) {
    QStringList r;
    if (periodo && s.Periodo <= 0) r << u"Occorre selezionare il Periodo!"_s;
    if (registro && s.Registro == 0) r << u"Occorre selezionare il Registro IVA!"_s;
    if (pagina && s.UltimaPagina.trimmed().isEmpty())
        r << u"Occorre specificare l'ultimo numero di pagina registrato!"_s
          << u"(casella \"Ultimo n° di pagina inserito\" di questa finestra)"_s;
    return r;
}

// The messages of a failed register check.
bool registri(int anno, int periodo, int registro) {
    // A failed check can fill both texts, and each is shown on its own. The result is false even
    // when both are empty, so the caller stops in any case. The settlement passes 0 as the
    // register, since its page requires none.
    QString lacune, rilievo;
    if (ControllaRegistri(anno, periodo, registro, lacune, rilievo)) return true;
    if (!lacune.isEmpty()) Seams::prompt().error(u"Attenzione, numeri di protocollo mancanti: "_s + lacune);
    if (!rilievo.isEmpty()) Seams::prompt().error(rilievo);
    return false;
}

// Assigning by name replaces an earlier value: the last call for a name wins, which the yearly
// summary relies on for ProRata.
void importo(LavoroStampa& l, const QString& nome, const Amount& a) {
    l.formule[nome] = numero(a);
}

// The settlement formulas of the layout of the year.
void formuleLiquidazione(LavoroStampa& l, const LiquidazioneIva& liq, int anno, int periodo) {
    // Amounts with a debit and a credit side go to differently named formulas, the credit made
    // positive: a period balance of -150 sets CreditoPeriodo to 150 and leaves DebitoPeriodo
    // unset. A balance of zero sets neither side nor its label.
    const FigureLiquidazione& f = liq.figure;
    const Amount zero;
    const Amount saldo = liq.SaldoPeriodo;
    const Amount dovuto = liq.ImportoDovuto;
    const auto etichetta = [&](const QString& nome, const QString& testo) {
        l.formule[nome] = costante(testo);
    };
    importo(l, u"Acquisti"_s, f.Acquisti);
    importo(l, u"Editoria"_s, f.Editoria);
    importo(l, u"InSospensioneC"_s, f.InSospensione);
    importo(l, u"DaSospensioneC"_s, f.DaSospensione);
    importo(l, u"InSospensioneF"_s, f.InSospensioneF);
    importo(l, u"DaSospensioneF"_s, f.DaSospensioneF);
    importo(l, u"IndProRata"_s, f.IndProRata);
    l.formule[u"EditoriaCalcolo"_s] = costante(liq.editoria.Descrizione());
    // The year test must agree with the one that picks the layout and the one that picks the
    // computation, because the two layouts take different formulas and the figures differ in sign.
    if (anno < 2017) {
        importo(l, u"Vendite"_s, f.Vendite);
        if (saldo > zero) {
            importo(l, u"DebitoPeriodo"_s, saldo);
            etichetta(u"DPeriodo"_s, u"Debito del Periodo"_s);
        } else if (saldo < zero) {
            importo(l, u"CreditoPeriodo"_s, -saldo);
            etichetta(u"DPeriodo"_s, u"Credito del Periodo"_s);
        }
        // Here Precedente is one signed figure: above zero a debt, below zero a credit. From 2017
        // the same field above zero is a credit.
        if (f.Precedente > zero) {
            importo(l, u"DebitoPrecedente"_s, f.Precedente);
            etichetta(u"DPrecedente"_s, u"Debito Precedente"_s);
        } else if (f.Precedente < zero) {
            importo(l, u"CreditoPrecedente"_s, -f.Precedente);
            etichetta(u"DPrecedente"_s, u"Credito Precedente"_s);
        }
        if (f.Compensabile > zero) {
            importo(l, u"CreditoCompensabile"_s, f.Compensabile);
            etichetta(u"DCompensabile"_s, u"Credito Conpensabile"_s);
        }
        if (dovuto > zero) {
            importo(l, u"Debito"_s, dovuto);
            etichetta(u"DTotale"_s, u"IVA a Debito"_s);
        } else if (dovuto < zero) {
            importo(l, u"Credito"_s, -dovuto);
            etichetta(u"DTotale"_s, u"IVA a Credito"_s);
        }
        if (f.Interessi > zero) {
            importo(l, u"Interessi"_s, f.Interessi);
            etichetta(u"DInteressi"_s, u"Interessi"_s);
        }
        if (f.Variazioni > zero) {
            importo(l, u"DebitoVariazioni"_s, f.Variazioni);
            etichetta(u"DVariazioni"_s, u"Variazioni d'Imposta"_s);
        } else if (f.Variazioni < zero) {
            importo(l, u"CreditoVariazioni"_s, -f.Variazioni);
            etichetta(u"DVariazioni"_s, u"Variazioni d'Imposta"_s);
        }
        // Leaving here keeps the assignments below, which reuse many of the same formula names,
        // from replacing these values.
        return;
    }
    importo(l, u"ImpVendite"_s, f.ImpVendite);
    importo(l, u"ImpAcquisti"_s, f.ImpAcquisti);
    // From 2017 the sales amount includes the Editoria figure, which is also given separately
    // above; the earlier layout gets Vendite alone.
    importo(l, u"Vendite"_s, f.Vendite + f.Editoria);
    if (saldo > zero) {
        importo(l, u"DebitoPeriodo"_s, saldo);
        etichetta(u"DPeriodo"_s, u"Debito del periodo"_s);
    } else if (saldo < zero) {
        importo(l, u"CreditoPeriodo"_s, -saldo);
        etichetta(u"DPeriodo"_s, u"Credito del periodo"_s);
    }
    // From 2017 the earlier debt has a field of its own, DPrecedente, and is not read from the
    // sign of Precedente.
    if (f.DPrecedente > zero) {
        importo(l, u"DebitoPrecedente"_s, f.DPrecedente);
        etichetta(u"DPrecedente"_s, u"Debito periodo precedente"_s);
    }
    if (f.Precedente > zero) {
        importo(l, u"CreditoPrecedente"_s, f.Precedente);
        etichetta(u"DPrecedente"_s, u"Credito periodo precedente"_s);
    }
    // Any amount other than zero is passed on, a negative one with its sign, while the earlier
    // layout takes this figure only when positive.
    if (!f.Compensabile.isZero()) {
        importo(l, u"CreditoCompensabile"_s, f.Compensabile);
        etichetta(u"DCompensabile"_s, u"Credito anno precedente"_s);
    }
    if (!f.CreditoImposta.isZero()) {
        importo(l, u"CreditoImposta"_s, f.CreditoImposta);
        etichetta(u"DCreditoImposta"_s, u"Crediti d'imposta"_s);
    }
    if (f.Interessi > zero) {
        importo(l, u"Interessi"_s, f.Interessi);
        etichetta(u"DInteressi"_s, u"Interessi"_s);
    }
    if (f.AccontoDovuto > zero) {
        importo(l, u"AccontoDovuto"_s, f.AccontoDovuto);
        etichetta(u"DAccontoDovuto"_s, u"Acconto dovuto"_s);
    }
    if (dovuto > zero) {
        importo(l, u"Debito"_s, dovuto);
        // The label depends on the amount and the period: a small debt may be carried forward
        // instead of paid. The Debito formula gets the amount in both cases.
        etichetta(u"DTotale"_s, EtichettaDebito(dovuto, periodo, Globale::Ente().GestIVA));
    } else if (dovuto < zero) {
        importo(l, u"Credito"_s, -dovuto);
        etichetta(u"DTotale"_s, u"IVA a credito"_s);
    }
}

// The yearly summary's formulas.
void formuleRiepilogo(LavoroStampa& l, const LiquidazioneIva& liq, bool proRata) {
    const RiepilogoIva& y = liq.riepilogo;
    // Each pair joins a formula name to its amount, zeros included, so all of these formulas are
    // set on every run. ProRataDef goes through Amount::fromUnits to fit the type of the list.
    // ProRata is the value of the whole year, which the caller replaces when a single activity is
    // chosen.
    const std::pair<const char16_t*, Amount> importi[] = {
        {u"Vendite", y.Vendite},
        {u"Acquisti", y.Acquisti},
        {u"Editoria", y.Editoria},
        {u"InSospensioneC", y.InSospensione},
        {u"DaSospensioneC", y.DaSospensione},
        {u"InSospensioneF", y.InSospensioneF},
        {u"DaSospensioneF", y.DaSospensioneF},
        {u"Versata", y.Versata},
        {u"Compensabile", y.Compensabile},
        {u"ImpVenBeniStrumentali", y.ImpVenBeniStrumentali},
        {u"ImpAcqBeniStrumentali", y.ImpAcqBeniStrumentali},
        {u"ImpVolumeAffari", y.ImpVolumeAffari},
        {u"ImpVenEsenti", y.ImpVenEsenti},
        {u"ProRata", Globale::Esercizio().ProRata},
        {u"IndProRata", y.IndProRata},
        {u"ProRataDef", Amount::fromUnits(y.ProRataDef)},
        {u"IndProRataDef", y.IndProRataDef},
        {u"InteressiTrimestrali", y.InteressiTrimestrali},
        {u"InteressiRicalcolo", y.InteressiRicalcolo},
        {u"ImponibileIvaSP_C", y.ImponibileIvaSP_C},
        {u"ImponibileIvaSI_C", y.ImponibileIvaSI_C},
        {u"ImponibileIvaSP_F", y.ImponibileIvaSP_F},
        {u"ImponibileIvaSI_F", y.ImponibileIvaSI_F},
        {u"ImportoIvaSP_C", y.ImportoIvaSP_C},
        {u"ImportoIvaSI_C", y.ImportoIvaSI_C},
        {u"ImportoIvaSP_F", y.ImportoIvaSP_F},
        {u"ImportoIvaSI_F", y.ImportoIvaSI_F},
    };
    for (const auto& [nome, a] : importi) importo(l, QString::fromUtf16(nome), a);
    // The flag is the string "True", not a boolean, and is left out altogether when the pro rata
    // was not asked for.
    if (proRata) l.formule[u"FlProRata"_s] = costante(u"True"_s);
    l.formule[u"EditoriaCalcolo"_s] = costante(liq.editoria.Descrizione());
    if (Globale::Esercizio().CreditoIVA > Amount()) {
        importo(l, u"CreditoPrecedente"_s, Globale::Esercizio().CreditoIVA);
        l.formule[u"DPrecedente"_s] = costante(u"Credito Precedente"_s);
    }
}

// The settlement of page 52 in the order of the choices; false at the first
// refusal (shown, or kept by `liq` until the transaction is over).
bool liquida(const SceltaStampaIva& s, LiquidazioneIva& liq, int anno, LavoroStampa& l) {
    // Both calculations take the same arguments, so the rest of this function need not know the
    // year. Definitivo is handed on as chosen, and whatever a run writes stays subject to the
    // caller's transaction.
    const auto calcola = [&](int codSep) {
        return anno < 2017 ? liq.CalcolaLiquidazioneAnte2017(codSep, s.Periodo, s.Definitivo)
                           : liq.CalcolaLiquidazione(codSep, s.Periodo, s.Definitivo);
    };
    // An activity chosen is settled alone (also when it is the only one of the list).
    if (s.CodSep != 0) return calcola(s.CodSep);
    // Each activity is settled in list order and code 0 comes last: a list of 3 and 7 runs 3, 7,
    // 0. The first refusal ends the sequence, and the caller's rollback then undoes the runs
    // already done. The summary flag is set only after all have succeeded.
    if (s.Attivita.size() > 1) {
        for (int cod : s.Attivita)
            if (!calcola(cod)) return false;
        if (!calcola(0)) return false;
        l.formuleFacoltative[u"FlRiepilogoLiquidazioniSeparate"_s] = costante(u"True"_s);
        return true;
    }
    // Reached with an empty list or a single activity that was not explicitly chosen: one run with
    // code 0 is enough.
    return calcola(0);
}

}  // namespace

QString EtichettaDebito(const Amount& dovuto, int periodo, const QString& tipo) {
    // Any regime other than "T" is treated as monthly. A debt below the threshold is carried
    // forward in month 9 but must be paid in month 10; for quarters the change comes between 2 and
    // 3. A debt equal to the threshold is payable in any period.
    const bool tardivo = tipo == u"T"_s ? periodo >= 3 : periodo >= 10;
    if (dovuto < Globale::SogliaVersamentoIVA(false) && !tardivo)
        return u"IVA da versare (da riportare come debito nella prossima liquidazione)"_s;
    return u"IVA da versare"_s;
}

std::unique_ptr<report::Report> PreparaStampaIva(const SceltaStampaIva& s, LiquidazioneIva& liq) {
    // Runs before any check, so `liq` is reset in this respect even when the print is then
    // refused.
    liq.AzzeraProRataAttivita();
    const int anno = Globale::Run().AnnoCorrente;
    const QString annoTesto = QString::number(anno);
    const QString testoPeriodo = s.TestoPeriodo;
    LavoroStampa l;
    std::unique_ptr<report::Report> r;
    try {
        // Refusals inside the switch can return directly: no transaction is open yet and no
        // messages are being held back. The job is local and is simply dropped.
        switch (s.Nome) {
            case 51: {
                if (testoPeriodo.isEmpty()) {
                    Seams::prompt().error(u"Periodo di riferimento non selezionato!"_s);
                    return nullptr;
                }
                // The register has its own error here, which is why the later call of mancanti
                // does not ask for it again.
                if (s.Registro == 0) {
                    Seams::prompt().error(u"Registro IVA non selezionato!"_s);
                    return nullptr;
                }
                if (!registri(anno, s.Periodo, s.Registro)) return nullptr;
                l.layout = s.Brogliaccio ? NomiLayout::RegIvaB : NomiLayout::RegIva;
                comuni(l, s.DescrRegistro + u" - "_s + testoPeriodo + u' ' + annoTesto, s.UltimaPagina);
                // A draft is not numbered in the register: it needs no last page number.
                if (!scelteMancanti(mancanti(s, true, false, !s.Brogliaccio))) return nullptr;
                l.filtri.push_back({u"PrimaNotaTesta.Anno"_s, anno});
                filtroPeriodo(l, anno, s.Periodo);
                l.filtri.push_back({u"TabIvaReg.Codice"_s, s.Registro});
                break;
            }
            case 52: {
                // The choices come first because the two checks that follow work on the selected
                // period.
                if (!scelteMancanti(mancanti(s, true, false, true))) return nullptr;
                if (!registri(anno, s.Periodo, 0)) return nullptr;
                if (!ControllaDocumentiDaContabilizzare(s.Periodo)) return nullptr;
                l.layout = anno < 2017 ? NomiLayout::LiqIva : NomiLayout::LiqIvaBis;
                comuni(l, u"Liquidazione IVA - "_s + testoPeriodo + u' ' + annoTesto, s.UltimaPagina);
                // Only the year is filtered here; the dates and the activity are added once the
                // settlement has succeeded.
                l.filtri.push_back({u"PrimaNotaIva.Anno"_s, anno});
                break;
            }
            case 53: {
                l.layout = NomiLayout::RiepIva;
                l.formule[u"Riepilogo"_s] = costante(s.DescrRegistro);
                comuni(l, u"Riepilogo "_s + s.DescrRegistro + u" - "_s + testoPeriodo + u' ' + annoTesto,
                       s.UltimaPagina);
                if (!scelteMancanti(mancanti(s, true, true, true))) return nullptr;
                l.filtri.push_back({u"PrimaNotaIva.Anno"_s, anno});
                filtroPeriodo(l, anno, s.Periodo);
                l.filtri.push_back({u"TabIvaReg.Codice"_s, s.Registro});
                break;
            }
            // Covers the whole year, so neither a period nor a last page is asked for.
            case 54:
                l.layout = NomiLayout::RiepIvaAnnuale;
                comuni(l, u"Riepilogo IVA annuale - "_s + u"Anno "_s + annoTesto, {}, false);
                l.filtri.push_back({u"PrimaNotaIva.Anno"_s, anno});
                break;
            case 56:
                l.layout = NomiLayout::RegistroTiratureIva;
                comuni(l, u"Registro delle Tirature IVA - "_s + testoPeriodo + u' ' + annoTesto,
                       s.UltimaPagina);
                if (!scelteMancanti(mancanti(s, true, false, true))) return nullptr;
                break;
            // An unknown page number gives null without any message.
            default:
                return nullptr;
        }

        // The computations and the report in one transaction: nothing of them is
        // final unless the report is ready.
        liq.TrattieniMessaggi();
        // Set only after the commit, and read once the inner block has ended the transaction.
        bool pronto = false;
        {
            db::Connection& c = Globale::ConnessioneEnte();
            db::Transaction t(c);
            bool ok = true;
            if (s.Nome == 52) {
                // The temporary table step must succeed before any settlement runs; the && skips
                // the settlement when it fails.
                ok = liq.CreaTmpLiqSep() && liquida(s, liq, anno, l);
                if (ok) {
                    formuleLiquidazione(l, liq, anno, s.Periodo);
                    filtroPeriodo(l, anno, s.Periodo);
                    if (s.CodSep != 0) {
                        l.filtri.push_back({u"TabIvaReg.CodSep"_s, s.CodSep});
                        l.formule[u"Attivita"_s] = costante(s.DescrAttivita);
                    }
                }
            } else if (s.Nome == 54) {
                ok = liq.CalcolaRiepilogoAnnuale(s.CodSep, s.ProRata);
                if (ok) {
                    formuleRiepilogo(l, liq, s.ProRata);
                    if (s.CodSep != 0) {
                        l.filtri.push_back({u"TabIvaReg.CodSep"_s, s.CodSep});
                        l.formule[u"Attivita"_s] = costante(s.DescrAttivita);
                        // Replaces the yearly ProRata set by formuleRiepilogo with that of the
                        // chosen activity, so it has to come after that call.
                        importo(l, u"ProRata"_s, Globale::Abilitazioni().ProRataSep(s.CodSep));
                    }
                }
            } else if (s.Nome == 56) {
                ok = liq.CalcolaEditoria(false, s.Periodo);
            }
            // Pages 51 and 53 compute nothing and arrive here with ok still true.
            if (ok) {
                QString motivo;
                r = Stampe::PreparaLavoro(l, motivo);
                if (r) {
                    t.commit();
                    pronto = true;
                } else {
                    // This path returns from inside the block, so the rollback is explicit: it
                    // must precede the messages, which would otherwise be shown with the
                    // transaction still open.
                    t.rollback();
                    liq.MostraMessaggi();
                    if (!motivo.isEmpty()) Seams::prompt().error(motivo);
                    return nullptr;
                }
            } else {
                t.rollback();
            }
        }
        liq.MostraMessaggi();
        if (!pronto) return nullptr;
        return r;
    } catch (const std::exception& e) {
        // Unwinding has already destroyed the transaction object by now. The held messages are
        // shown before the error itself, in the order in which things happened.
        liq.MostraMessaggi();
        Errori::Confine(e, u"StampaIVA"_s);
        return nullptr;
    }
}

}  // namespace Iva
