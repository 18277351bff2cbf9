<?xml version="1.0" encoding="UTF-8"?>
<!-- The readable view of an order flow to the treasurer bank: the header, then
     one table per collection order and per payment order with its data. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/flusso_ordinativi">
    <html>
      <head>
        <meta charset="UTF-8"/>
        <title>Flusso <xsl:value-of select="identificativo_flusso"/></title>
        <style>
          body { font-family: sans-serif; font-size: 10pt; }
          table { border-collapse: collapse; margin-bottom: 12px; width: 100%; }
          th, td { border: 1px solid #999; padding: 2px 6px; text-align: left; vertical-align: top; }
          th { background: #e8e8e8; width: 30%; }
          h2 { font-size: 12pt; margin-top: 18px; }
        </style>
      </head>
      <body>
        <h1>Ordinativo informatico</h1>
        <table>
          <tr><th>Identificativo flusso</th><td><xsl:value-of select="identificativo_flusso"/></td></tr>
          <tr><th>Data e ora di creazione</th><td><xsl:value-of select="data_ora_creazione_flusso"/></td></tr>
          <tr><th>Codice ABI tesoriere</th><td><xsl:value-of select="codice_ABI_BT"/></td></tr>
          <tr><th>Ente</th><td><xsl:value-of select="descrizione_ente"/> (<xsl:value-of select="codice_ente"/>)</td></tr>
          <tr><th>Codice ente presso il tesoriere</th><td><xsl:value-of select="codice_ente_BT"/></td></tr>
          <tr><th>Esercizio</th><td><xsl:value-of select="esercizio"/></td></tr>
          <tr><th>Reversali</th><td><xsl:value-of select="count(reversale)"/></td></tr>
          <tr><th>Mandati</th><td><xsl:value-of select="count(mandato)"/></td></tr>
        </table>
        <xsl:apply-templates select="reversale"/>
        <xsl:apply-templates select="mandato"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="reversale">
    <h2>Reversale n. <xsl:value-of select="numero_reversale"/> del <xsl:value-of select="data_reversale"/></h2>
    <table>
      <xsl:call-template name="righe"/>
    </table>
  </xsl:template>

  <xsl:template match="mandato">
    <h2>Mandato n. <xsl:value-of select="numero_mandato"/> del <xsl:value-of select="data_mandato"/></h2>
    <table>
      <xsl:call-template name="righe"/>
    </table>
  </xsl:template>

  <!-- Every leaf of the order, in document order, named by its path below the
       order: the path is carried down the descent, so no leaf looks back at its
       ancestors. -->
  <xsl:template name="righe">
    <xsl:apply-templates select="*" mode="riga"/>
  </xsl:template>

  <!-- Any element: its leaves, or itself as a row when it has none. -->
  <xsl:template match="*" mode="riga">
    <xsl:param name="percorso"/>
    <xsl:variable name="nome" select="concat($percorso, translate(name(), '_', ' '))"/>
    <xsl:choose>
      <xsl:when test="*">
        <xsl:apply-templates select="*" mode="riga">
          <xsl:with-param name="percorso" select="concat($nome, ' / ')"/>
        </xsl:apply-templates>
      </xsl:when>
      <xsl:otherwise>
        <tr>
          <th><xsl:value-of select="$nome"/></th>
          <td><xsl:value-of select="."/></td>
        </tr>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The leaves the flow writer makes, each with its caption written out: no
       string function runs for the thousands of rows of a long flow (the
       element above serves any other element). -->
  <xsl:template match="codice_ABI_BT" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>codice ABI BT</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="identificativo_flusso" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>identificativo flusso</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="data_ora_creazione_flusso" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>data ora creazione flusso</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="codice_ente" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>codice ente</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="descrizione_ente" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>descrizione ente</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="codice_ente_BT" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>codice ente BT</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="esercizio" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>esercizio</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="tipo_operazione" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>tipo operazione</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="numero_reversale" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>numero reversale</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="data_reversale" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>data reversale</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="importo_reversale" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>importo reversale</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="conto_evidenza" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>conto evidenza</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="codifica_bilancio" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>codifica bilancio</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="descrizione_codifica" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>descrizione codifica</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="gestione" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>gestione</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="anno_residuo" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>anno residuo</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="numero_articolo" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>numero articolo</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="importo_bilancio" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>importo bilancio</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="progressivo_versante" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>progressivo versante</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="importo_versante" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>importo versante</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="tipo_riscossione" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>tipo riscossione</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="numero_ccp" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>numero ccp</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="destinazione" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>destinazione</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="assoggettamento_bollo" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>assoggettamento bollo</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="causale_esenzione_bollo" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>causale esenzione bollo</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="anagrafica_versante" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>anagrafica versante</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="indirizzo_versante" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>indirizzo versante</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="cap_versante" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>cap versante</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="localita_versante" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>localita versante</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="provincia_versante" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>provincia versante</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="stato_versante" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>stato versante</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="partita_iva_versante" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>partita iva versante</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="codice_fiscale_versante" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>codice fiscale versante</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="causale" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>causale</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="numero_provvisorio" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>numero provvisorio</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="importo_provvisorio" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>importo provvisorio</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="numero_mandato" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>numero mandato</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="progressivo_beneficiario" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>progressivo beneficiario</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="riferimento_documento_esterno" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>riferimento documento esterno</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="note" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>note</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="data_mandato" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>data mandato</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="importo_mandato" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>importo mandato</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="importo_beneficiario" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>importo beneficiario</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="tipo_pagamento" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>tipo pagamento</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="data_scadenza_pagamento" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>data scadenza pagamento</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="data_esecuzione_pagamento" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>data esecuzione pagamento</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="soggetto_destinatario_delle_spese" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>soggetto destinatario delle spese</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="causale_esenzione_spese" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>causale esenzione spese</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="anagrafica_beneficiario" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>anagrafica beneficiario</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="indirizzo_beneficiario" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>indirizzo beneficiario</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="cap_beneficiario" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>cap beneficiario</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="localita_beneficiario" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>localita beneficiario</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="provincia_beneficiario" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>provincia beneficiario</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="stato_beneficiario" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>stato beneficiario</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="partita_iva_beneficiario" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>partita iva beneficiario</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="codice_fiscale_beneficiario" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>codice fiscale beneficiario</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="anagrafica_delegato" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>anagrafica delegato</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="indirizzo_delegato" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>indirizzo delegato</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="cap_delegato" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>cap delegato</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="localita_delegato" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>localita delegato</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="provincia_delegato" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>provincia delegato</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="stato_delegato" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>stato delegato</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="codice_fiscale_delegato" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>codice fiscale delegato</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="anagrafica_creditore_effettivo" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>anagrafica creditore effettivo</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="indirizzo_creditore_effettivo" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>indirizzo creditore effettivo</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="cap_creditore_effettivo" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>cap creditore effettivo</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="localita_creditore_effettivo" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>localita creditore effettivo</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="provincia_creditore_effettivo" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>provincia creditore effettivo</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="stato_creditore_effettivo" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>stato creditore effettivo</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="codice_fiscale_creditore_effettivo" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>codice fiscale creditore effettivo</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="abi_beneficiario" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>abi beneficiario</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="cab_beneficiario" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>cab beneficiario</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="numero_conto_corrente_beneficiario" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>numero conto corrente beneficiario</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="caratteri_controllo" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>caratteri controllo</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="codice_cin" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>codice cin</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="codice_paese" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>codice paese</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="denominazione_banca_destinataria" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>denominazione banca destinataria</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="iban" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>iban</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="bic" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>bic</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="identificativo_end_to_end" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>identificativo end to end</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="code" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>code</th><td><xsl:value-of select="."/></td></tr></xsl:template>
  <xsl:template match="importo_ritenute" mode="riga"><xsl:param name="percorso"/><tr><th><xsl:value-of select="$percorso"/>importo ritenute</th><td><xsl:value-of select="."/></td></tr></xsl:template>

  <!-- The groups the flow writer makes, their captions written out the same way. -->
  <xsl:template match="bilancio" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'bilancio / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>bilancio</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
  <xsl:template match="informazioni_versante" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'informazioni versante / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>informazioni versante</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
  <xsl:template match="bollo" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'bollo / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>bollo</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
  <xsl:template match="versante" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'versante / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>versante</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
  <xsl:template match="sospeso" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'sospeso / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>sospeso</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
  <xsl:template match="mandato_associato" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'mandato associato / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>mandato associato</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
  <xsl:template match="informazioni_aggiuntive" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'informazioni aggiuntive / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>informazioni aggiuntive</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
  <xsl:template match="dati_a_disposizione_ente_versante" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'dati a disposizione ente versante / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>dati a disposizione ente versante</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
  <xsl:template match="informazioni_beneficiario" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'informazioni beneficiario / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>informazioni beneficiario</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
  <xsl:template match="spese" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'spese / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>spese</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
  <xsl:template match="beneficiario" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'beneficiario / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>beneficiario</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
  <xsl:template match="delegato" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'delegato / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>delegato</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
  <xsl:template match="creditore_effettivo" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'creditore effettivo / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>creditore effettivo</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
  <xsl:template match="piazzatura" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'piazzatura / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>piazzatura</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
  <xsl:template match="sepa_credit_transfer" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'sepa credit transfer / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>sepa credit transfer</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
  <xsl:template match="identificativo_category_purpose" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'identificativo category purpose / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>identificativo category purpose</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
  <xsl:template match="ritenute" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'ritenute / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>ritenute</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
  <xsl:template match="dati_a_disposizione_ente_beneficiario" mode="riga"><xsl:param name="percorso"/><xsl:choose><xsl:when test="*"><xsl:apply-templates select="*" mode="riga"><xsl:with-param name="percorso" select="concat($percorso, 'dati a disposizione ente beneficiario / ')"/></xsl:apply-templates></xsl:when><xsl:otherwise><tr><th><xsl:value-of select="$percorso"/>dati a disposizione ente beneficiario</th><td><xsl:value-of select="."/></td></tr></xsl:otherwise></xsl:choose></xsl:template>
</xsl:stylesheet>
