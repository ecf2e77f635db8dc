/*
 * Runs the copy to its end, shows success and failure alike through one message, then returns the
 * result unchanged.
 */
#include "CopieFichier.h"

#include "Messages.h"

namespace CopieFichier
{

CatalogueCopy::Result CopierFichier(QWidget *parent, const QString &Source, const QString &Destination)
{
    CatalogueCopy::Result result = CatalogueCopy::copy(Source, Destination);
    Messages::show(parent, CatalogueCopy::resultText(result), Messages::Icon::Information);
    return result;
}

} // namespace CopieFichier
