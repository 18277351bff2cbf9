// The contracts grid's rows: the proposals' percentages and colours by the
// customer's state, the revaluation that may not be changed, the installation
// marks of a maintenance line.

#include "inhouse/contracts/RigaContratti.h"
#include "inhouse/tests/InternaProva.h"

using namespace Qt::StringLiterals;

namespace {

// A plain line that is valid in 2025: started in 2020, with no end, subject to ISTAT, and of type
// E, which gets no installation mark. Each test then changes only what it examines.
Interna::CelleContratto riga(const QString& stato, const char* prezzo,
                             std::optional<Amount> p1 = std::nullopt) {
    Interna::CelleContratto c;
    c.Stato = stato;
    c.TipoPrestazione = u"E"_s;
    c.Prezzo = euro(prezzo);
    c.PropPrezzo1 = p1;
    c.FlIstat = true;
    c.DataInizio = QDate(2020, 1, 1);
    return c;
}

TEST(RigaContratti, ProposalPercentagesAndTheirColoursByState) {
    using Interna::Aspetto;
    struct Caso {
        const char* nome;
        QString stato;
        std::optional<Amount> proposta;
        std::optional<Amount> perc;
        Aspetto aspetto;
        bool modificabili;
    };
    // The percentage is the difference from the price of 100: 95 gives -5 in the colour of Avere,
    // 110 gives 10 in that of Dare. A proposal of zero is treated like a missing one. State B
    // hides the percentage and also locks the proposals.
    for (const Caso& k : {Caso{"meno", u"T"_s, euro("95"), euro("-5"), Aspetto::Avere, true},
                          Caso{"più", u"T"_s, euro("110"), euro("10"), Aspetto::Dare, true},
                          Caso{"senza stato", {}, euro("100.5"), euro("0.5"), Aspetto::Dare, true},
                          Caso{"zero", u"T"_s, Amount(), std::nullopt, Aspetto::Nessuno, true},
                          Caso{"vuota", u"T"_s, std::nullopt, std::nullopt, Aspetto::Nessuno, true},
                          Caso{"bloccato", u"B"_s, euro("95"), std::nullopt, Aspetto::Nessuno, false}}) {
        SCOPED_TRACE(k.nome);
        const auto r = Interna::InizializzaRigaContratto(riga(k.stato, "100", k.proposta), 2025);
        EXPECT_EQ(r.PropPerc1, k.perc);
        EXPECT_EQ(r.AspettoPerc1, k.aspetto);
        EXPECT_EQ(r.ProposteModificabili, k.modificabili);
    }
}

TEST(RigaContratti, RevaluationLockedOutsideTheYearForCeasedOrUnindexedLines) {
    // The revaluation of 10 on 200 is 5 percent and brings the total to 210.
    auto c = riga(u"T"_s, "200");
    c.Rivalutazione = euro("10");
    auto r = Interna::InizializzaRigaContratto(c, 2025);
    EXPECT_TRUE(r.RivalutazioneModificabile);
    EXPECT_EQ(r.PercIstat, euro("5"));
    EXPECT_EQ(r.Totale, euro("210"));
    for (const char* caso : {"cessato", "finito", "futuro", "senza istat"}) {
        SCOPED_TRACE(caso);
        // Each case starts from a fresh copy of the editable line and changes one thing, so that
        // alone must lock the revaluation. The percentage disappears with the lock.
        auto d = c;
        if (QByteArray(caso) == "cessato") d.Stato = u"C"_s;
        if (QByteArray(caso) == "finito") d.DataFine = QDate(2024, 12, 31);
        if (QByteArray(caso) == "futuro") d.DataInizio = QDate(2026, 1, 1);
        if (QByteArray(caso) == "senza istat") d.FlIstat = false;
        r = Interna::InizializzaRigaContratto(d, 2025);
        EXPECT_FALSE(r.RivalutazioneModificabile);
        EXPECT_FALSE(r.PercIstat.has_value());
    }
}

TEST(RigaContratti, InstallationMarksOfMaintenanceLines) {
    struct Caso {
        const char* nome;
        QString tipo;
        QDate installazione, contratto;
        QColor colore;
        QString anno;
    };
    const QColor rosso(255, 128, 128), giallo(255, 255, 128);
    // For types M and R an installation in 2025 is red and one in 2024 yellow, each with its year.
    // Without an installation, a contract of 2024 is red with "Mai", while one of 2020 has no
    // mark. Type E stays unmarked even when installed this year. An empty QColor is an invalid
    // one, meaning no colour.
    for (const Caso& k :
         {Caso{"quest'anno", u"M"_s, QDate(2025, 2, 1), QDate(2024, 5, 1), rosso, u"2025"_s},
          Caso{"l'anno scorso", u"R"_s, QDate(2024, 6, 1), QDate(2024, 5, 1), giallo, u"2024"_s},
          Caso{"mai", u"M"_s, {}, QDate(2024, 5, 1), rosso, u"Mai"_s},
          Caso{"vecchio", u"M"_s, {}, QDate(2020, 5, 1), {}, {}},
          Caso{"altro tipo", u"E"_s, QDate(2025, 2, 1), {}, {}, {}}}) {
        SCOPED_TRACE(k.nome);
        auto c = riga(u"T"_s, "100");
        c.TipoPrestazione = k.tipo;
        c.DataInstallazione = k.installazione;
        c.DataContratto = k.contratto;
        const auto r = Interna::InizializzaRigaContratto(c, 2025);
        EXPECT_EQ(r.ColoreInstallazione, k.colore);
        EXPECT_EQ(r.AnnoInstallazione, k.anno);
    }
}

}  // namespace
