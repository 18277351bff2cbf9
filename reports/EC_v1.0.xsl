<?xml version="1.0" encoding="UTF-8"?>
<!-- The view of a buyer's outcome notification: the exchange system's
     identifier, the invoice it answers, the outcome and its reason. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:template match="/">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>Notifica di esito committente</title>
        <style type="text/css">
          body { font-family: sans-serif; font-size: 10pt; }
          th, td { border: 1px solid #999; padding: 2px 4px; text-align: left; }
        </style>
      </head>
      <body>
        <xsl:for-each select="*[local-name()='NotificaEsitoCommittente']">
          <h1>Notifica di esito committente</h1>
          <table>
            <tr><th>Identificativo SdI</th><td><xsl:value-of select="IdentificativoSdI"/></td></tr>
            <tr><th>Fattura</th><td><xsl:value-of select="RiferimentoFattura/NumeroFattura"/> /
              <xsl:value-of select="RiferimentoFattura/AnnoFattura"/></td></tr>
            <tr><th>Esito</th><td><xsl:choose>
              <xsl:when test="Esito='EC01'">EC01 - Accettazione</xsl:when>
              <xsl:when test="Esito='EC02'">EC02 - Rifiuto</xsl:when>
              <xsl:otherwise><xsl:value-of select="Esito"/></xsl:otherwise>
            </xsl:choose></td></tr>
            <xsl:if test="Descrizione"><tr><th>Descrizione</th><td><xsl:value-of select="Descrizione"/></td></tr></xsl:if>
            <tr><th>MessageId committente</th><td><xsl:value-of select="MessageIdCommittente"/></td></tr>
          </table>
        </xsl:for-each>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
