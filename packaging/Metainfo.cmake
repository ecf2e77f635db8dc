# Writes the installed AppStream description: the one of the sources, plus the screenshot of the
# main window when SCREENSHOT_URL says where that picture is published (AppStream takes only a web
# address for a screenshot; without one the description names none).
#   cmake -DSOURCE=trakola.metainfo.xml -DSCREENSHOT=fenetre-principale.png [-DSCREENSHOT_URL=https://...]
#         -DOUTPUT=fr.trakola.trakola.metainfo.xml -P Metainfo.cmake
cmake_minimum_required(VERSION 3.22)

file(READ "${SOURCE}" xml)
if(SCREENSHOT_URL)
  if(NOT SCREENSHOT_URL MATCHES "^https://")
    message(FATAL_ERROR "SCREENSHOT_URL doit être une adresse https:// : ${SCREENSHOT_URL}")
  endif()
  # The size, from the PNG header (width and height, big-endian, after the signature and IHDR).
  file(READ "${SCREENSHOT}" header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${header}" 0 8 width_hex)
  string(SUBSTRING "${header}" 8 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  string(CONCAT screenshots
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>La fenêtre principale : un dossier cherché, un fichier sélectionné</caption>\n"
    "      <image type=\"source\" width=\"${width}\" height=\"${height}\">${SCREENSHOT_URL}</image>\n"
    "    </screenshot>\n"
    "  </screenshots>\n")
  string(FIND "${xml}" "  <content_rating" at)
  if(at LESS 0)
    message(FATAL_ERROR "pas de <content_rating> dans ${SOURCE}")
  endif()
  string(SUBSTRING "${xml}" 0 ${at} before)
  string(SUBSTRING "${xml}" ${at} -1 after)
  set(xml "${before}${screenshots}${after}")
endif()
file(WRITE "${OUTPUT}.new" "${xml}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
