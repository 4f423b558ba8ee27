<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="送货单">
 <page name="Page1" width="241" height="93.1" orientation="portrait" marginLeft="13" marginTop="4" marginRight="13" marginBottom="4" font="宋体" size="9">
  <band kind="title" name="ReportTitle" height="18">
   <picture name="PicLogo" x="0" y="0" width="24" height="7.5"/>
   <text name="Title" x="43" y="0" width="129" height="7.5" font="楷体" size="16" bold="true" align="center" valign="center" wrap="false">[frxDsSetting.&quot;DeliveryTitle&quot;]</text>
   <text name="mmLian" x="165" y="0" width="50" height="7.5" font="宋体" size="10" bold="true" align="right" valign="center">① 存根联</text>
   <text name="CustomerName" x="0" y="8.5" width="98.9" height="4.5" font="宋体" size="9" valign="center">客户名称：[frxDsMain.&quot;CustomerName&quot;]</text>
   <text name="DeliveryDate" x="98.9" y="8.5" width="64.5" height="4.5" font="宋体" size="9" valign="center" format="yyyy年mm月dd日">送货日期：[frxDsMain.&quot;DeliveryDate&quot;]</text>
   <text name="DeliveryNO" x="163.4" y="8.5" width="51.6" height="4.5" font="宋体" size="9" bold="true" align="right" valign="center">NO. [frxDsMain.&quot;DeliveryNO&quot;]</text>
   <text name="CustomerRealName" x="0" y="13" width="43" height="4.5" font="宋体" size="9" valign="center">联系人：[frxDsMain.&quot;CustomerRealName&quot;]</text>
   <text name="CustomerPhone" x="43" y="13" width="55.9" height="4.5" font="宋体" size="9" valign="center">电话：[frxDsMain.&quot;CustomerPhone&quot;]</text>
   <text name="CustomerAddress" x="98.9" y="13" width="116.1" height="4.5" font="宋体" size="9" valign="center">送货地址：[frxDsMain.&quot;CustomerAddress&quot;]</text>
  </band>
  <band kind="columnHeader" name="ColumnHeader" height="5.5">
   <text name="Header1" x="0" y="0" width="10" height="5.5" font="宋体" size="9" bold="true" align="center" valign="center" frame="all">序号</text>
   <text name="Header2" x="10" y="0" width="70" height="5.5" font="宋体" size="9" bold="true" align="center" valign="center" frame="all">品名及规格</text>
   <text name="Header3" x="80" y="0" width="15" height="5.5" font="宋体" size="9" bold="true" align="center" valign="center" frame="all">单位</text>
   <text name="Header4" x="95" y="0" width="18" height="5.5" font="宋体" size="9" bold="true" align="center" valign="center" frame="all">数量</text>
   <text name="Header5" x="113" y="0" width="27" height="5.5" font="宋体" size="9" bold="true" align="center" valign="center" frame="all">单价</text>
   <text name="Header6" x="140" y="0" width="30" height="5.5" font="宋体" size="9" bold="true" align="center" valign="center" frame="all">金额</text>
   <text name="Header7" x="170" y="0" width="45" height="5.5" font="宋体" size="9" bold="true" align="center" valign="center" frame="all">备注</text>
  </band>
  <band kind="detail" name="DetailRow" height="5" dataset="frxDsDetail" rowsPerPage="7">
   <text name="LineIndex" x="0" y="0" width="10" height="5" font="宋体" size="9" align="center" valign="center" frame="all">[frxDsDetail.&quot;index&quot;]</text>
   <text name="LineProduct" x="10" y="0" width="70" height="5" font="宋体" size="9" valign="center" frame="all">[frxDsDetail.&quot;Product&quot;]</text>
   <text name="LineUnit" x="80" y="0" width="15" height="5" font="宋体" size="9" align="center" valign="center" frame="all">[frxDsDetail.&quot;ProUnit&quot;]</text>
   <text name="LineNum" x="95" y="0" width="18" height="5" font="宋体" size="9" align="center" valign="center" frame="all">[frxDsDetail.&quot;Num&quot;]</text>
   <text name="LinePrice" x="113" y="0" width="27" height="5" font="宋体" size="9" align="right" valign="center" format="%2.2n" frame="all">[frxDsDetail.&quot;Price&quot;]</text>
   <text name="LineSubTotal" x="140" y="0" width="30" height="5" font="宋体" size="9" align="right" valign="center" format="%2.2n" frame="all">[frxDsDetail.&quot;SubTotal&quot;]</text>
   <text name="LineRemark" x="170" y="0" width="45" height="5" font="宋体" size="9" valign="center" frame="all">[frxDsDetail.&quot;Remark&quot;]</text>
  </band>
  <band kind="emptyRow" name="EmptyRow" height="5">
   <text name="Empty1" x="0" y="0" width="10" height="5" font="宋体" size="9" align="center" valign="center" frame="all"/>
   <text name="Empty2" x="10" y="0" width="70" height="5" font="宋体" size="9" valign="center" frame="all"/>
   <text name="Empty3" x="80" y="0" width="15" height="5" font="宋体" size="9" align="center" valign="center" frame="all"/>
   <text name="Empty4" x="95" y="0" width="18" height="5" font="宋体" size="9" align="center" valign="center" frame="all"/>
   <text name="Empty5" x="113" y="0" width="27" height="5" font="宋体" size="9" align="right" valign="center" format="%2.2n" frame="all"/>
   <text name="Empty6" x="140" y="0" width="30" height="5" font="宋体" size="9" align="right" valign="center" format="%2.2n" frame="all"/>
   <text name="Empty7" x="170" y="0" width="45" height="5" font="宋体" size="9" valign="center" frame="all"/>
  </band>
  <band kind="detailFooter" name="Footer" height="23">
   <text name="TotalMoneyBig" x="0" y="0" width="140" height="5.5" font="宋体" size="9" bold="true" valign="center" frame="all">合计金额（大写）：[frxDsMain.&quot;TotalMoneyBig&quot;]</text>
   <text name="TotalMoney" x="140" y="0" width="30" height="5.5" font="宋体" size="9" bold="true" align="right" valign="center" format="%2.2n" frame="all">￥[frxDsMain.&quot;TotalMoney&quot;]</text>
   <text name="TotalRest" x="170" y="0" width="45" height="5.5" frame="all"/>
   <text name="Remark" x="0" y="5.5" width="215" height="5.5" font="宋体" size="9" valign="center" frame="all">备注：[frxDsMain.&quot;Remark&quot;]</text>
   <text name="CreateRealName" x="0" y="12" width="64.5" height="4.5" font="宋体" size="9" valign="center">制单人：[frxDsMain.&quot;CreateRealName&quot;]</text>
   <text name="SenderSign" x="64.5" y="12" width="64.5" height="4.5" font="宋体" size="9" valign="center">送货人：</text>
   <text name="ReceiverSign" x="129" y="12" width="86" height="4.5" font="宋体" size="9" valign="center">收货单位及经手人（盖章）：</text>
   <text name="BottomRemark" x="0" y="17" width="215" height="6" font="宋体" size="8">[frxDsSetting.&quot;BottomRemark&quot;]</text>
  </band>
  <band kind="pageFooter" name="PageFooter" height="3.5">
   <text name="PageNumber" x="0" y="0" width="215" height="3.5" font="宋体" size="7" align="center" valign="center">第 [Page#] 页 / 共 [TotalPages#] 页</text>
  </band>
 </page>
</report>
